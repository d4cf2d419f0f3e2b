// Never ends, as a test program stuck in a case would.
#include <windows.h>

int main() {
  for (;;) {
    Sleep(1000);
  }
}
