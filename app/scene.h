#pragma once

class VertexArrayMesh;

// The one mesh the program draws; null until the set-up creates it, and for
// good when there was no memory for it.
extern VertexArrayMesh* gMesh;

// Builds the model, checks for the OpenGL 1.4 functions and flattens the
// model into gMesh, with the window's context current. False when the
// program cannot go on; the reason has been printed and nothing is left
// allocated but what the driver holds.
bool setupScene();

// Draws gMesh into the current frame when there is a valid one.
void drawScene();
