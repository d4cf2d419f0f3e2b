#pragma once

// What the X11 and the Windows test windows share: opens the one GLUT window
// of the process, the first time it is called, and returns once the window
// is on screen (until then its pixels cannot be read). When it has not
// appeared within `seconds`, that call and every later one add a failure to
// the test that made it, saying so.
void openGlutWindow(double seconds = 20);
