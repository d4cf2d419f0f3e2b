#include <windows.h>

#include <GL/gl.h>

#include "tests/support/gl_window.h"
#include "tests/support/glut_window.h"

// The Windows side of the test window. Each test program runs on an X server
// of its own under wine (see run_under_wine.sh), so the window is never
// covered.

void ensureGlWindow() { openGlutWindow(); }

// What the window shows, copied out of it through GDI as a screenshot
// program would.
void readWindow(Pixels& pixels) {
  glFinish();
  HWND window = WindowFromDC(wglGetCurrentDC());
  HDC screen = GetDC(window);
  HDC copy = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = pixels.height;  // bottom row first, as OpenGL has it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bgrx = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < pixels.width * pixels.height; ++i) {
      pixels.rgb[3 * i + 0] = bgrx[4 * i + 2];
      pixels.rgb[3 * i + 1] = bgrx[4 * i + 1];
      pixels.rgb[3 * i + 2] = bgrx[4 * i + 0];
    }
    SelectObject(copy, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(copy);
  ReleaseDC(window, screen);
}
