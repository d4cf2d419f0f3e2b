#include "app/desktop.h"

// The program's first step on an X11 desktop, and nothing more: what
// identifyNewWindows says of the way the program was linked.
int main() {
  identifyNewWindows();
  return 0;
}
