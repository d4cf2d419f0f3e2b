#!/usr/bin/env bash
# Measures what the program costs on this machine, in release builds: the
# frame against other ways of drawing the same picture, on Linux and under
# wine on the same X server and driver; the start-up; and the memory. Builds
# both programs, starts a virtual X server of its own without a display, and
# wine; tools/benchmark_report.py runs them and writes the report,
# build/benchmark.md, with its plots beside it. Takes a few minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"
trap stop_xvfb EXIT

ensure_build_depends nocheck
ensure_packages "${GL_DRIVER_PACKAGES[@]}" libbenchmark-dev "${WINDOWS_PACKAGES[@]}" wine wine64 gnuplot-nox python3
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWIRE_ORBIT_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target wire-orbit frame_bench startup_bench memory_report empty_window >/dev/null

# The Windows frame benchmark, in the Windows release build.
build_freeglut
rm -f "$windows_root/benchmark.log"
quietly "$windows_root/benchmark.log" \
  cmake -S "$root" --preset windows --log-level=WARNING -DWIRE_ORBIT_BENCHMARKS=ON
quietly "$windows_root/benchmark.log" cmake --build "$windows_root/release" -j"$(nproc)" --target frame_bench

if [ -z "${DISPLAY:-}" ]; then
  ensure_packages xvfb
  start_xvfb 1280x1024
fi
# The wine prefix is the test command's: its wineserver is ended only once
# this command has started one.
cleanup() {
  stop_wine
  stop_xvfb
}
trap cleanup EXIT
start_wine
# WIRE_ORBIT_MEMORY_SECONDS: how long the programs run before their memory is read.
"$root/tools/benchmark_report.py" report "$build" "$windows_root/release" "$root/build" \
  "${WIRE_ORBIT_MEMORY_SECONDS:-3}"
