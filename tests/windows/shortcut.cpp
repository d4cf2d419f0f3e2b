// What Explorer does with a shortcut (.lnk), for the installer's tests.
//
// Usage: shortcut read shortcut.lnk
//          reads it with the shell's own IShellLink and prints what it
//          starts, with what arguments, in which folder and with which icon,
//          one "name: value" line each
//        shortcut open shortcut.lnk
//          starts what it names as a click on it in the Start menu does: the
//          target with the shortcut's arguments, in its folder, shown as it
//          says, on a console of its own when the target is a console
//          program; waits for it and exits with its status
// Exits 2 when the shortcut cannot be read, or its target not started.
//
// wine's ShellExecuteEx starts a shortcut's target without handing back
// its process, so that its end could not be waited for; the shell link
// object itself is wine's as Windows' is Windows'.

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

// What a shortcut starts.
struct Shortcut {
  std::wstring target;
  std::wstring arguments;
  std::wstring directory;
  std::wstring icon;
  int iconIndex = 0;
  int show = SW_SHOWNORMAL;
};

// Reads the shortcut at `path` into `shortcut`; false when it cannot.
bool load(const wchar_t* path, Shortcut& shortcut) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    std::fputs("no shell link object\n", stderr);
    return false;
  }
  IPersistFile* file = nullptr;
  bool loaded = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t text[MAX_PATH] = {};
    // Without SLGP_RAWPATH: the path as the shortcut starts it, variables expanded.
    if (SUCCEEDED(file->Load(path, STGM_READ)) && SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0))) {
      shortcut.target = text;
      text[0] = L'\0';
      link->GetArguments(text, MAX_PATH);
      shortcut.arguments = text;
      text[0] = L'\0';
      link->GetWorkingDirectory(text, MAX_PATH);
      shortcut.directory = text;
      text[0] = L'\0';
      link->GetIconLocation(text, MAX_PATH, &shortcut.iconIndex);
      shortcut.icon = text;
      link->GetShowCmd(&shortcut.show);
      loaded = true;
    } else {
      std::fputs("cannot read the shortcut\n", stderr);
    }
    file->Release();
  }
  link->Release();
  return loaded;
}

// `text` (UTF-16) as UTF-8, on one line of standard output after `name`.
void print(const char* name, const std::wstring& text) {
  char utf8[4 * MAX_PATH] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s: %s\n", name, utf8);
}

void report(const Shortcut& shortcut) {
  print("target", shortcut.target);
  print("arguments", shortcut.arguments);
  print("directory", shortcut.directory);
  print("icon", shortcut.icon);
  std::printf("icon index: %d\n", shortcut.iconIndex);
}

int start(const Shortcut& shortcut) {
  std::wstring commandLine = L"\"" + shortcut.target + L"\"";
  if (!shortcut.arguments.empty()) {
    commandLine += L" " + shortcut.arguments;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(shortcut.show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shortcut.target.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      shortcut.directory.empty() ? nullptr : shortcut.directory.c_str(), &startup, &process)) {
    std::fprintf(stderr, "cannot start the shortcut's target: error %lu\n", GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

int usage() {
  std::fputs("usage: shortcut read|open shortcut.lnk\n", stderr);
  return 2;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 3) {
    return usage();
  }
  const std::wstring action = arguments[1];
  if (action != L"read" && action != L"open") {
    return usage();
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Shortcut shortcut;
  int status = 2;
  if (load(arguments[2], shortcut)) {
    if (action == L"read") {
      report(shortcut);
      status = 0;
    } else {
      status = start(shortcut);
    }
  }
  CoUninitialize();
  LocalFree(arguments);
  return status;
}
