#pragma once

// Builds what the window shows, once, with the window's context current.
// False when the program cannot go on (the reason has been printed).
bool setupScene();

// Draws the scene into the current frame.
void drawScene();
