// Preloaded in front of the C library, this stops the monotonic clock for the
// program's own code, and for nothing else: its camera then stands still, so
// that frames taken at different moments can be compared, while the window
// system and the driver keep their real time.

#include <dlfcn.h>
#include <link.h>
#include <time.h>

namespace {

using ClockGetTime = int (*)(clockid_t, timespec*);

const void* gProgramStart = nullptr;
const void* gProgramEnd = nullptr;

int findProgram(dl_phdr_info* info, size_t, void*) {
  // The first object listed is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
      gProgramStart = reinterpret_cast<const void*>(info->dlpi_addr + segment.p_vaddr);
      gProgramEnd = reinterpret_cast<const void*>(info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    }
  }
  return 1;
}

bool calledFromProgram(const void* caller) {
  if (gProgramStart == nullptr) {
    dl_iterate_phdr(findProgram, nullptr);
  }
  return caller >= gProgramStart && caller < gProgramEnd;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  if (clock == CLOCK_MONOTONIC && calledFromProgram(__builtin_return_address(0))) {
    now->tv_sec = 1000;
    now->tv_nsec = 0;
    return 0;
  }
  static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(clock, now);
}
