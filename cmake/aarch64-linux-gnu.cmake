# Cross-compiles for 64-bit ARM Linux (Debian's arm64) with Debian's
# aarch64-linux-gnu toolchain, against an arm64 Debian root given as
# CMAKE_SYSROOT (tools/arm64.sh makes one in build/arm64/sysroot). What is
# built runs under qemu's user-mode emulator, with the root as its own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT CMAKE_SYSROOT)
  message(FATAL_ERROR "CMAKE_SYSROOT must name an arm64 Debian root (tools/arm64.sh makes one in build/arm64/sysroot)")
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu finds the program's interpreter and libraries in the root, and Mesa
# its driver. The leak checker cannot work under the emulator (it stops the
# process's threads through ptrace, which qemu does not offer its programs):
# the native build checks for leaks, the rest of the sanitizers run here too.
# The sanitizers read their options from /proc/self/environ, which qemu
# gives its own environment, so they are set there.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 qemu-aarch64-static -L ${CMAKE_SYSROOT})
