#pragma once

// The window's size, overwritten by every reshape.
extern int gWindowWidth;
extern int gWindowHeight;

// GLUT reshape callback: viewport, projection and wireframe mode follow the
// window's client area.
void onReshape(int width, int height);

// GLUT display and idle callback: one whole frame, camera circling the origin.
void onDisplay();
