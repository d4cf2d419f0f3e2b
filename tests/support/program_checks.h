#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/program_window.h"

// What the program's own tests check of it, on every platform it is built
// for.

// The window is the program's 640 × 480.
::testing::AssertionResult hasTheProgramsSize(const ProgramWindow& session);

// A window's picture (RGB bytes, top row first, as ProgramWindow captures
// it) shows the model as the program draws it: nothing but pure black and
// pure white, white making more than a fiftieth of the pixels and less than
// half.
::testing::AssertionResult showsTheModel(const std::vector<unsigned char>& rgb, int width, int height);

// The program ended as it does when its window is closed: with status 0,
// `out` on standard output and nothing on standard error.
::testing::AssertionResult endedWhenClosed(const ProcessResult& result, const std::string& out);

// The program ended as it does without OpenGL 1.4: with status 255 (−1),
// its one message on standard error, a line ending in `lineEnd`, and
// nothing on standard output.
::testing::AssertionResult stoppedWithoutOpenGL14(const ProcessResult& result, const std::string& lineEnd = "\n");
