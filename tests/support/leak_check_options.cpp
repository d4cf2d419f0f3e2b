// The address sanitizer's defaults for the test programs that load OpenGL
// drivers, which bring libraries with thread-local storage of their own.
//
// By default the runtime follows each thread's blocks of such storage
// through __tls_get_addr, and guesses a block's extent from the 16 bytes in
// front of it whenever the block starts 16 bytes into a page, as an old
// glibc's allocator placed them. Debian's glibc takes the block from malloc,
// so at that offset those bytes are the allocator's own header; the leak
// check at exit then scans from a small number as an address, and dies with
// "Tracer caught signal 11". Where the block lands depends on everything the
// program allocated before, so this struck now and then, on a loaded
// machine. Without following the blocks, the leak check still scans them:
// each is a heap block, reached through the thread's own table of them.
// ASAN_OPTIONS in the environment still overrides this.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
