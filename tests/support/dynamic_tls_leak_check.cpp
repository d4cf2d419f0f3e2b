// The leak check at exit survives a block of thread-local storage that starts
// 16 bytes into a page (see leak_check_options.cpp). The block comes from
// malloc when a library loaded at run time first uses its storage, so the
// program first allocates blocks of the same size until the next one would
// land there. It fails when it cannot place the block, rather than pass
// without the layout it checks; the leak check's own failure is its exit
// status.
//
// Usage: dynamic_tls_leak_check LIBRARY
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kBlockSize = 32;  // the library's storage
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kOffset = 16;
constexpr int kMostBlocks = 100000;

// Kept where the leak check finds them, so that none counts as a leak.
void* gKept[kMostBlocks];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto block = reinterpret_cast<char* (*)()>(dlsym(library, "dynamicTlsBlock"));
  if (block == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  // The allocator hands out blocks of one size one after the other, a
  // stride apart, upwards or downwards; the stride is read off the last two.
  std::uintptr_t previous = 0;
  for (int i = 0; i < kMostBlocks; ++i) {
    gKept[i] = std::malloc(kBlockSize);
    const auto address = reinterpret_cast<std::uintptr_t>(gKept[i]);
    const std::uintptr_t next = address + (address - previous);
    if (previous != 0 && (address > previous ? address - previous : previous - address) < kPage &&
        next % kPage == kOffset) {
      break;
    }
    previous = address;
  }
  const auto placed = reinterpret_cast<std::uintptr_t>(block());
  if (placed % kPage != kOffset) {
    std::fprintf(stderr, "the block landed %ju bytes into a page, not %ju: nothing was checked\n",
                 static_cast<std::uintmax_t>(placed % kPage), static_cast<std::uintmax_t>(kOffset));
    return 1;
  }
  return 0;
}
