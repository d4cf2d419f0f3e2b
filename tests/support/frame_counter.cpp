// Preloaded into the program under test, this counts the frames it shows:
// each glXSwapBuffers adds one to a 64-bit counter at the start of the file
// that WIRE_ORBIT_FRAME_COUNTER names, mapped shared, so that a test can
// wait for a number of frames rather than for time to pass. Without the
// variable, or when the file cannot be mapped, nothing is counted.

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

std::uint64_t* mapCounter() {
  const char* path = std::getenv("WIRE_ORBIT_FRAME_COUNTER");
  if (path == nullptr) {
    return nullptr;
  }
  const int file = open(path, O_RDWR | O_CLOEXEC);
  if (file < 0) {
    return nullptr;
  }
  void* counter = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  close(file);
  return counter == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(counter);
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using SwapBuffers = void (*)(Display*, GLXDrawable);
  static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static std::uint64_t* const counter = mapCounter();
  real(display, drawable);
  if (counter != nullptr) {
    __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
  }
}
