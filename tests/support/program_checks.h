#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/program_window.h"

// What the program's own tests check of it, on every platform it is built
// for.

// The window takes the program's 640 × 480 within `seconds`: wine may still
// change the size of a new window once it is shown.
::testing::AssertionResult takesTheProgramsSize(const ProgramWindow& session, double seconds);

// A window's picture shows the model as the program draws it: nothing but
// pure black and pure white, white making more than a fiftieth of the pixels
// and less than half.
::testing::AssertionResult showsTheModel(const Picture& picture);

// The program ended as it does when its window is closed: with status 0,
// `out` on standard output and nothing on standard error.
::testing::AssertionResult endedWhenClosed(const ProcessResult& result, const std::string& out);

// What the program says, and shows a Windows user started from Explorer,
// when the driver lacks OpenGL 1.4.
extern const char kNoOpenGl14[];

// The program ended as it does without OpenGL 1.4: with status 255 (−1),
// kNoOpenGl14 on standard error, a line ending in `lineEnd`, and nothing on
// standard output.
::testing::AssertionResult stoppedWithoutOpenGL14(const ProcessResult& result, const std::string& lineEnd);
