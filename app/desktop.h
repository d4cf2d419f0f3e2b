#pragma once

// What each platform's desktop needs from the program beyond the window GLUT
// makes. Each platform's file does its own part and leaves the other empty.

// Has each window that the program makes from now on, and that a window
// manager takes, name itself to an X11 desktop, so that docks and task bars
// can tie it to the desktop entry: its class (instance "wire-orbit", class
// the application ID, which the entry's StartupWMClass names), and the
// process and host it runs on. The names are there from the window's
// creation on, so that a window manager or dock that reads them when it takes
// the window, at its first map request, finds them. Called before
// glutCreateWindow. Nothing on Windows.
void identifyNewWindows();

// Shows a start-up failure's message, which has been printed on the standard
// error stream already, to a Windows user who started the program from
// Explorer: there the console holds no other program and closes as the
// program ends, taking the message with it. Titled "wire.orbit", and shown
// only when the program is the one process attached to its console and its
// error stream is that console, so that a command prompt, a script or a
// redirected stream sees nothing new. Returns when the box is closed.
// Nothing on Linux.
void showStartupError(const char* message);

// Has GLUT's fatal errors reach that Windows user too: freeglut's line,
// printed on standard error as freeglut prints it, is shown as
// showStartupError shows its message, and the program then ends with
// freeglut's status, 1. Called before glutInit with the command line it gets,
// so that the errors of its options are caught too. Nothing on Linux, where
// freeglut prints its line itself.
void showGlutErrors(int argc, char** argv);
