// The start-up error's message box when memory has run out: GLUT's fatal
// error handler shows it from freeglut's C code, where an exception cannot
// pass, and the error may be just that. Every operator new of the thread that
// shows the box fails meanwhile.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "app/desktop.h"
#include "gtest/gtest.h"

namespace {

// The thread whose every allocation fails; 0 while none does.
std::atomic<DWORD> gOutOfMemory{0};

}  // namespace

void* operator new(std::size_t bytes) {
  void* memory = gOutOfMemory.load() == GetCurrentThreadId() ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

BOOL CALLBACK findOwnDialog(HWND window, LPARAM found) {
  char className[64] = {};
  DWORD owner = 0;
  if (IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) > 0 &&
      std::strcmp(className, "#32770") == 0 && GetWindowThreadProcessId(window, &owner) != 0 &&
      owner == GetCurrentProcessId()) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

struct Box {
  char title[256] = {};
  char text[1024] = {};
  bool seen = false;
};

// The message: the text of the box's static control that has any (the
// icon's has none).
BOOL CALLBACK readText(HWND child, LPARAM box) {
  char className[64] = {};
  auto* b = reinterpret_cast<Box*>(box);
  if (GetClassNameA(child, className, sizeof className) > 0 && _stricmp(className, "Static") == 0 &&
      b->text[0] == '\0') {
    GetWindowTextA(child, b->text, sizeof b->text);
  }
  return TRUE;
}

// Until `done`, waits for this process's message box, reads it and closes it.
void closeTheBox(Box* box, const std::atomic<bool>* done) {
  while (!done->load()) {
    HWND dialog = nullptr;
    EnumWindows(findOwnDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog != nullptr) {
      GetWindowTextA(dialog, box->title, sizeof box->title);
      EnumChildWindows(dialog, readText, reinterpret_cast<LPARAM>(box));
      box->seen = true;
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      return;
    }
    Sleep(50);
  }
}

TEST(StartupErrorBox, ShowsTheMessageWithoutAllocating) {
  // Alone on a console of its own, as when started from Explorer.
  FreeConsole();
  ASSERT_NE(AllocConsole(), 0);
  Box box;
  std::atomic<bool> done{false};
  std::thread closer(closeTheBox, &box, &done);
  bool threw = false;
  gOutOfMemory = GetCurrentThreadId();
  try {
    showStartupError("error: the OpenGL driver offers version 1.1; wire.orbit needs 1.4\r\n");
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  gOutOfMemory = 0;
  done = true;
  closer.join();
  EXPECT_FALSE(threw) << "showing the message allocated memory";
  ASSERT_TRUE(box.seen);
  EXPECT_STREQ(box.title, "wire.orbit");
  EXPECT_STREQ(box.text, "error: the OpenGL driver offers version 1.1; wire.orbit needs 1.4");
}

}  // namespace
