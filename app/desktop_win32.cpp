#include "app/desktop.h"

#include <windows.h>

#include <cstring>

void identifyNewWindows() {}

void showStartupError(const char* message) {
  // Started from Explorer, the program is alone on a console of its own; from
  // a command prompt, cmd is attached too.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) {
    return;
  }
  // A caller that redirected the error stream has the message already.
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) == 0) {
    return;
  }
  // The message without its line end, in room of a fixed size: no
  // allocation, since the error may be that memory ran out.
  std::size_t length = std::strlen(message);
  while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) {
    --length;
  }
  char text[1024] = {};
  std::memcpy(text, message, length < sizeof text ? length : sizeof text - 1);
  // Task-modal: the program's window, already open, takes no input meanwhile.
  MessageBoxA(nullptr, text, "wire.orbit", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}
