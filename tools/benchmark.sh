#!/usr/bin/env bash
# Measures what the program costs on this machine, in a release build: the
# frame against other ways of drawing the same picture, the start-up, and the
# memory. Writes the report in Markdown to the standard output and to
# build/benchmark.md. Without a display it starts a virtual X server of its
# own. Takes a few minutes; WIRE_ORBIT_MEMORY_SECONDS (default 3) sets how
# long the programs run before their memory is read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWIRE_ORBIT_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target wire-orbit frame_bench startup_bench memory_report empty_window >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  ensure_packages xvfb
  start_xvfb 1280x1024
  trap stop_xvfb EXIT
fi

seconds=${WIRE_ORBIT_MEMORY_SECONDS:-3}
report="$root/build/benchmark.md"

# The peak resident memory (VmHWM) in KiB of a program that runs until it is
# stopped, read after it has run for $seconds.
peak_kib() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  local peak
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$peak" ]; then
    echo "$1 ended before its memory could be read" >&2
    return 1
  fi
  echo "$peak"
}

# Google Benchmark's JSON, one field a line, as a Markdown table of medians.
startup_table() {
  awk '
    function value(line) {
      sub(/^[^:]*: */, "", line)
      sub(/,$/, "", line)
      gsub(/"/, "", line)
      return line
    }
    function duration(time, unit) {
      if (unit == "us") unit = "µs"
      return sprintf(time < 10 ? "%.2f %s" : "%.0f %s", time, unit)
    }
    /^ *"name":/ { name = value($0); sub(/\/real_time/, "", name) }
    /^ *"aggregate_name":/ { aggregate = value($0) }
    /^ *"real_time":/ { real = value($0) + 0 }
    /^ *"time_unit":/ { unit = value($0) }
    /^ *"corners":/ { corners = value($0) + 0 }
    /^ *"time_per_corner":/ { perCorner = value($0) + 0 }
    /^ *"real_coefficient":/ { coefficient = value($0) + 0 }
    /^ *"rms":/ { rms = value($0) + 0 }
    /^ *"error_message":/ { failed = failed " " name ": " value($0) }
    /^ *}/ && name != "" {
      base = name
      sub(/_(median|mean|stddev|cv)$/, "", base)
      if (aggregate == "median") {
        order[++count] = base
        median[base] = duration(real, unit)
        cornersOf[base] = corners
        perCornerOf[base] = perCorner * 1e9
      } else if (aggregate == "cv") {
        cv[base] = real * 100
      }
      name = ""
    }
    END {
      print "| Benchmark | Corners | Median | Spread (CV) | Per corner |"
      print "|---|--:|--:|--:|--:|"
      for (i = 1; i <= count; ++i) {
        b = order[i]
        printf "| `%s` | %d | %s | %.1f %% | %.1f ns |\n", b, cornersOf[b], median[b], cv[b], perCornerOf[b]
      }
      if (coefficient > 0) {
        printf "\nMesh construction fitted to a straight line through the origin: %.1f ns per corner, ", coefficient
        printf "%.0f %% root-mean-square deviation from it.\n", rms * 100
      }
      if (failed != "") {
        print "\nFailed:" failed
        exit 1
      }
    }
  '
}

{
  echo "# wire.orbit benchmark"
  echo
  echo "Machine: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores," \
    "$(awk '/^MemTotal:/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) of memory."
  echo "Build: release, $(awk -F= '/^CMAKE_CXX_FLAGS_RELEASE:/ { print $2 }' "$build/CMakeCache.txt")," \
    "$("$(awk -F= '/^CMAKE_CXX_COMPILER:/ { print $2 }' "$build/CMakeCache.txt")" --version | head -n 1)."
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "## Frame cost"
  echo
  "$build/bench/frame_bench"
  echo
  echo "## Start-up cost"
  echo
  echo "Medians of 10 repetitions, with no upload (see bench/startup_bench.cpp). Between iterations the"
  echo "allocator hands freed memory back to the system, so every page is new to the process, as at the"
  echo "program's start:"
  echo
  "$build/bench/startup_bench" --benchmark_filter='BM_BuildModel|BM_MeshConstruction' \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    startup_table
  echo
  echo "The same with the allocator keeping freed memory (MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_), so that"
  echo "no page is touched for the first time, and the mesh's construction on 1, 10 and 100 copies of the"
  echo "tube, where first touches of fresh pages would swamp what the growth itself costs:"
  echo
  MALLOC_TRIM_THRESHOLD_=1073741824 MALLOC_TOP_PAD_=1073741824 "$build/bench/startup_bench" \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    startup_table
  echo
  echo "## Memory"
  echo
  floor=$(peak_kib "$build/bench/empty_window")
  polygon=$(peak_kib "$build/bench/empty_window" --one-polygon)
  program=$(peak_kib "$build/app/wire-orbit")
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
echo
echo "Report saved: $report"
