#!/usr/bin/env bash
# Fuzzes the two parsers of what the OpenGL driver reports, its version
# string and its extension string: builds their libFuzzer targets with the
# sanitizers (the fuzz preset, in build/fuzz), then CTest runs each for
# 200000 inputs, or the number given, from the real driver strings in
# tests/glext/fuzz/corpus. A target that fails shows its log and fails the
# command; the input that failed it is kept in build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_build_depends nocheck
ensure_packages "${CLANG_PACKAGES[@]}"
# Presets are looked up in the folder CMake starts in.
cd "$root"
cmake --preset fuzz --log-level=WARNING ${1:+"-DWIRE_ORBIT_FUZZ_RUNS=$1"} >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
ctest --preset fuzz
