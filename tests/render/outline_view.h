#pragma once

#include "tests/support/gl_window.h"

// Helpers for drawing the small model into the test window and judging the
// result. They need the window's context current.

// A 640 × 480 orthographic view in window coordinates, outlines only, white
// on a freshly cleared black background.
void prepareOutlineView();

// The small model's seven edges are white, the inside of its polygons and
// the background black, and nothing white lies off an edge.
void expectSmallModelOutlines(const Pixels& pixels);

// What a draw must leave behind: no buffer bound, vertex and normal arrays
// disabled, no error.
void expectDrawStateRestored();
