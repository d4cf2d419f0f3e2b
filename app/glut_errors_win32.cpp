#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/desktop.h"

namespace {

// The name freeglut puts in its messages: the command line's first word.
const char* gProgramName = nullptr;

// What freeglut does with a fatal error when no program handles it, and the
// box besides. freeglut goes on after a handler returns, in a state it did not
// plan for, so the handler ends the program itself. No allocation: the error
// may be that memory ran out.
void reportFatalError(const char* format, va_list arguments) {
  char message[768] = {};
  std::vsnprintf(message, sizeof message, format, arguments);
  char line[1024] = {};
  if (gProgramName != nullptr) {
    std::snprintf(line, sizeof line, "freeglut (%s): %s\n", gProgramName, message);
  } else {
    std::snprintf(line, sizeof line, "freeglut %s\n", message);
  }
  std::fputs(line, stderr);
  showStartupError(line);
  if (glutGet(GLUT_INIT_STATE) != 0) {
    glutExit();
  }
  std::exit(1);
}

}  // namespace

void showGlutErrors(int argc, char** argv) {
  // freeglut names the program only when it has a non-empty first word.
  gProgramName = argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0' ? argv[0] : nullptr;
  glutInitErrorFunc(reportFatalError);
}
