#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test on a virtual X server of its own. Exits non-zero when any
# test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" xvfb libx11-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DWIRE_ORBIT_TESTS=ON -DWIRE_ORBIT_BENCHMARKS=ON -DWIRE_ORBIT_SANITIZE=ON -DWIRE_ORBIT_WERROR=ON --log-level=WARNING
cmake --build "$build" -j"$(nproc)"

start_xvfb 1280x1024
trap stop_xvfb EXIT
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
