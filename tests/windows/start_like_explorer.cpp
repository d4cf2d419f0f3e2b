// Starts a Windows program as Explorer starts a console program, on a console
// of its own, and reports the message box it shows, for the tests that watch
// the program under wine from the X server's side. It is itself started as a
// Windows user would start it (start_under_wine.sh), so the program gets the
// environment Explorer gives, without DISPLAY.
//
// Usage: start_like_explorer [--through-cmd] [--redirect] program.exe [argument...]
//   --through-cmd  starts cmd /c program.exe on that console instead, as a
//                  user typing the program's name there would
//   --redirect     gives the program pipes for its standard output and error
//                  instead of the console, and passes on what it wrote to
//                  this helper's own streams once it has ended
// The arguments go on the program's command line as they are, as a shortcut's
// would; none may hold a space.
//
// While the program runs, the first message box (dialog) of the program's is
// reported on standard output as "title: ..." and "text: ..." lines and left
// open for the test to close. Exits with the program's exit status, or 3 when
// the program has not ended within two minutes (it is then ended).

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Whether the process `owner` is `started` or was started by it, directly or
// through others (the program that cmd starts).
bool startedBy(DWORD owner, DWORD started) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return false;
  }
  std::map<DWORD, DWORD> parents;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  // A bound, since a parent's id may have been taken by a later process.
  for (int step = 0; step < 16 && owner != 0; ++step) {
    if (owner == started) {
      return true;
    }
    const auto parent = parents.find(owner);
    owner = parent == parents.end() ? 0 : parent->second;
  }
  return false;
}

// A message box of the program's. Tests side by side share wine's desktop,
// and so each other's windows: only a dialog of the process started here,
// or of one it started, is the program's.
struct DialogSearch {
  DWORD started;
  HWND found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<DialogSearch*>(search);
  char className[64] = {};
  DWORD owner = 0;
  if (IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) > 0 &&
      std::strcmp(className, "#32770") == 0 && GetWindowThreadProcessId(window, &owner) != 0 &&
      startedBy(owner, s->started)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// The message of a message box: the text of its static controls (the icon's
// has none).
BOOL CALLBACK collectText(HWND child, LPARAM text) {
  char className[64] = {};
  char line[1024] = {};
  if (GetClassNameA(child, className, sizeof className) > 0 && _stricmp(className, "Static") == 0 &&
      GetWindowTextA(child, line, sizeof line) > 0) {
    *reinterpret_cast<std::string*>(text) += line;
  }
  return TRUE;
}

void report(HWND dialog) {
  char title[256] = {};
  GetWindowTextA(dialog, title, sizeof title);
  std::string text;
  EnumChildWindows(dialog, collectText, reinterpret_cast<LPARAM>(&text));
  std::printf("title: %s\ntext: %s\n", title, text.c_str());
  std::fflush(stdout);
}

// What a program that has ended left in a pipe, written to `to` as it came.
// Only what is there: a process it started, such as the desktop that wine
// starts with a program's first window, inherits the pipe and holds it open.
void passOn(HANDLE from, HANDLE to) {
  char buffer[4096];
  DWORD available = 0;
  DWORD read = 0;
  while (PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(from, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr) && read > 0) {
    DWORD written = 0;
    WriteFile(to, buffer, read, &written, nullptr);
  }
}

int usage() {
  std::fputs("usage: start_like_explorer [--through-cmd] [--redirect] program.exe [argument...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool throughCmd = false;
  bool redirect = false;
  int next = 1;
  for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
    if (std::strcmp(argv[next], "--through-cmd") == 0) {
      throughCmd = true;
    } else if (std::strcmp(argv[next], "--redirect") == 0) {
      redirect = true;
    } else {
      return usage();
    }
  }
  if (next >= argc) {
    return usage();
  }
  std::string commandLine = std::string(throughCmd ? "cmd /c " : "") + "\"" + argv[next] + "\"";
  for (++next; next < argc; ++next) {
    commandLine += std::string(" ") + argv[next];
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (redirect) {
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) || !CreatePipe(&errRead, &errWrite, &inherited, 0)) {
      std::fputs("cannot make pipes\n", stderr);
      return 2;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, redirect, CREATE_NEW_CONSOLE, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", commandLine.c_str(), GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  if (redirect) {
    CloseHandle(outWrite);
    CloseHandle(errWrite);
  }

  bool reported = false;
  const DWORD started = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
    if (GetTickCount() - started > 120000) {
      TerminateProcess(process.hProcess, 3);
      std::fputs("the program did not end\n", stderr);
      return 3;
    }
    DialogSearch search{process.dwProcessId, nullptr};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (!reported && search.found != nullptr) {
      report(search.found);
      reported = true;
    }
  }
  if (redirect) {
    passOn(outRead, GetStdHandle(STD_OUTPUT_HANDLE));
    passOn(errRead, GetStdHandle(STD_ERROR_HANDLE));
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
