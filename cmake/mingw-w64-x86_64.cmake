# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain (the
# posix thread model, which the C++ standard library's threads need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WIRE_ORBIT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WIRE_ORBIT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WIRE_ORBIT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${WIRE_ORBIT_MINGW_PREFIX}-windres)

# Prefixes given on the command line (the cross-built libraries) are kept.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${WIRE_ORBIT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthread) goes into every
# program, so that it runs with nothing but the DLLs Windows itself ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
