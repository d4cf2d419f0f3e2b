#!/usr/bin/env bash
# Measures what the program costs on this machine, in a release build: the
# frame against other ways of drawing the same picture, on Linux and, with the
# Windows program cross-built, under wine on the same X server and driver;
# the start-up; and the memory. Writes the report in Markdown to the standard
# output and to build/benchmark.md, draws its plots beside it as SVG with
# gnuplot (build/benchmark-*.svg, from the figures in build/benchmark-data)
# and prints their paths. Without a display it starts a virtual X server of
# its own. Takes a few minutes; WIRE_ORBIT_MEMORY_SECONDS (default 3) sets
# how long the programs run before their memory is read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"
# The report's tables, the words read from the programs' output, and the plots.
report_tool="$root/tools/benchmark_report.py"

wine_started=false
cleanup() {
  if $wine_started; then
    stop_wine
  fi
  stop_xvfb
}
trap cleanup EXIT

ensure_build_depends nocheck
ensure_packages "${GL_DRIVER_PACKAGES[@]}" libbenchmark-dev "${WINDOWS_PACKAGES[@]}" wine wine64 gnuplot-nox python3
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWIRE_ORBIT_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target wire-orbit frame_bench startup_bench memory_report empty_window >/dev/null

# The Windows frame benchmark, in the Windows release build.
build_freeglut
windows_frame_bench="$windows_root/release/bench/frame_bench.exe"
rm -f "$windows_root/benchmark.log"
quietly "$windows_root/benchmark.log" \
  cmake -S "$root" --preset windows --log-level=WARNING -DWIRE_ORBIT_BENCHMARKS=ON
quietly "$windows_root/benchmark.log" cmake --build "$windows_root/release" -j"$(nproc)" --target frame_bench

if [ -z "${DISPLAY:-}" ]; then
  ensure_packages xvfb
  start_xvfb 1280x1024
fi
wine_started=true
start_wine

seconds=${WIRE_ORBIT_MEMORY_SECONDS:-3}
report="$root/build/benchmark.md"
# The figures the plots are drawn from, all of this run's.
data="$root/build/benchmark-data"
rm -rf "$data"
mkdir -p "$data"
frames_linux_svg="$root/build/benchmark-frames-linux.svg"
frames_windows_svg="$root/build/benchmark-frames-windows.svg"
startup_svg="$root/build/benchmark-startup.svg"
rm -f "$frames_linux_svg" "$frames_windows_svg" "$startup_svg"

# The Windows frame benchmark under wine, started as a Windows user would
# start it (tests/windows/start_under_wine.sh), on the X server the Linux one
# used; its figures go to $data/windows-*.csv, through wine's drive Z:. Its
# lines end CR LF.
run_windows_frame_bench() {
  "$root/tests/windows/start_under_wine.sh" "$windows_frame_bench" --data "Z:${data//\//\\}\\windows" | tr -d '\r'
}

machine=$("$report_tool" machine)
build_flags=$("$report_tool" build-flags "$build")
windows_build_flags=$("$report_tool" build-flags "$windows_root/release")
{
  echo "# wire.orbit benchmark"
  echo
  echo "Machine: $machine."
  echo "Build: $build_flags."
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "## Frame cost"
  echo
  echo "### Linux"
  echo
  linux_frames=$("$build/bench/frame_bench" --data "$data/linux")
  echo "$linux_frames"
  echo
  echo "![Frame times on Linux]($(basename "$frames_linux_svg"))"
  echo
  echo "### Windows, under wine"
  echo
  echo "The same program cross-built for Windows ($windows_build_flags) and run under" \
    "$(wine --version) on the same X server and driver."
  echo
  windows_frames=$(run_windows_frame_bench)
  echo "$windows_frames"
  echo
  echo "![Frame times on Windows, under wine]($(basename "$frames_windows_svg"))"
  echo
  echo "### Linux and Windows"
  echo
  "$report_tool" compare-platforms "$linux_frames" "$windows_frames"
  echo
  echo "## Start-up cost"
  echo
  echo "Medians of 10 repetitions, with no upload (see bench/startup_bench.cpp). Between iterations the"
  echo "allocator hands freed memory back to the system, so every page is new to the process, as at the"
  echo "program's start:"
  echo
  "$build/bench/startup_bench" --benchmark_filter='BM_BuildModel|BM_MeshConstruction' \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    "$report_tool" startup-table "$data/startup.csv" fresh
  echo
  echo "The same with the allocator keeping freed memory (MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_), so that"
  echo "no page is touched for the first time, and the mesh's construction on 1, 10 and 100 copies of the"
  echo "tube, where first touches of fresh pages would swamp what the growth itself costs:"
  echo
  MALLOC_TRIM_THRESHOLD_=1073741824 MALLOC_TOP_PAD_=1073741824 "$build/bench/startup_bench" \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    "$report_tool" startup-table "$data/startup.csv" reused "$data/mesh-fit.csv"
  echo
  echo "![Mesh construction against its corners]($(basename "$startup_svg"))"
  echo
  echo "## Memory"
  echo
  floor=$("$report_tool" peak-kib "$seconds" "$build/bench/empty_window")
  polygon=$("$report_tool" peak-kib "$seconds" "$build/bench/empty_window" --one-polygon)
  program=$("$report_tool" peak-kib "$seconds" "$build/app/wire-orbit")
  echo "Peak resident memory (VmHWM) after ${seconds} s of drawing:"
  echo
  echo "| Program | Peak resident KiB | Above the floor |"
  echo "|---|--:|--:|"
  echo "| The window with the program's context, drawing nothing (\`empty_window\`): the floor | $floor | 0 |"
  echo "| The same, drawing one triangle's outline (\`empty_window --one-polygon\`) | $polygon | $((polygon - floor)) |"
  echo "| The program (\`wire-orbit\`) | $program | $((program - floor)) |"
  echo
  echo "What the program's own records and arrays take, from their counts:"
  echo
  "$build/bench/memory_report"
} | tee "$report"

day=$(date -u '+%Y-%m-%d')
"$report_tool" frames-plot "$frames_linux_svg" "$data/linux" "Frame times on Linux, $day"
"$report_tool" frames-plot "$frames_windows_svg" "$data/windows" "Frame times on Windows under wine, $day"
"$report_tool" startup-plot "$startup_svg" "$data/startup.csv" "$data/mesh-fit.csv" \
  "Mesh construction against the model's corners, $day"
echo
echo "Report saved: $report"
for svg in "$frames_linux_svg" "$frames_windows_svg" "$startup_svg"; do
  echo "Plot saved: $svg"
done
