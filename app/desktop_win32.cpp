#include "app/desktop.h"

#include <windows.h>

#include <string>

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
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  // Task-modal: the program's window, already open, takes no input meanwhile.
  MessageBoxA(nullptr, text.c_str(), "wire.orbit", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}
