#pragma once

// What the X11 and the Windows test windows share: opens the one GLUT window
// of the process and returns once it is on screen (until then its pixels
// cannot be read).
void openGlutWindow();
