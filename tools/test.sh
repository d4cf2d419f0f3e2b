#!/usr/bin/env bash
# Runs every test of both platforms: the Linux build with AddressSanitizer
# and UndefinedBehaviorSanitizer on a virtual X server of its own; the Windows
# program and tests cross-built (tools/windows.sh) and run under wine, those
# that watch wire-orbit.exe with the Linux ones. Exits non-zero when any test
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"
source "$root/tools/lib/windows_installer.sh"

# Both suites' cases are chosen by this command's arguments alone: on Linux,
# CTest lists each program's cases with GoogleTest itself, which would leave
# out those a GTEST_FILTER misses, and runs each case with GoogleTest's
# variables; the Windows runner clears them too.
clear_googletest_variables

ensure_build_depends
ensure_packages "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

# The X server and wine start first, so that a machine where they cannot
# fails before the builds.
cleanup() {
  stop_wine
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1280x1024
start_wine

# The program the tests watch under wine is the one in the zip. The two test
# builds come one after the other: side by side, they took longer.
zip=$("$root/tools/windows.sh" | tail -n 1)
echo "$zip"
# The installer's tests upgrade from this one: the same files, a version
# below any release's.
older_msi="$windows_root/wire-orbit-0.0.1-windows-x86_64.msi"
SOURCE_DATE_EPOCH=0 make_msi "${zip%.zip}" 0.0.1 "$older_msi"
quietly "$windows_root/test.log" build_for_windows windows-test

build="$root/build/test"
(cd "$root" && cmake --preset test --log-level=WARNING \
  -DWIRE_ORBIT_WINDOWS_PROGRAM="${zip%.zip}/wire-orbit.exe" \
  -DWIRE_ORBIT_WINDOWS_LAUNCHER="$windows_root/test/tests/windows/start_like_explorer.exe" \
  -DWIRE_ORBIT_WINDOWS_INSTALLER="${zip%.zip}.msi" -DWIRE_ORBIT_WINDOWS_OLDER_INSTALLER="$older_msi" \
  -DWIRE_ORBIT_WINDOWS_SHORTCUT="$windows_root/test/tests/windows/shortcut.exe" \
  -DWIRE_ORBIT_WINDOWS_FRAME_BENCH="$windows_root/test/bench/frame_bench.exe" \
  -DWIRE_ORBIT_WINDOWS_TESTS="$windows_root/test")
cmake --build "$build" -j"$(nproc)"

# The arguments filter both suites. The Windows suite's tests are whole
# programs, so a filter by a case's name may select none there: that suite is
# then left out, saying so, and a filter fails only when it selects nothing in
# either. Without arguments, a suite without tests fails.
status=0
selected=0
run_suite() {
  local title=$1 folder=$2
  shift 2
  echo "$title"
  if [ $# -gt 0 ] && (cd "$folder" && ctest -N "$@") | grep -qx 'Total Tests: 0'; then
    echo "No test of this suite matches $*"
    return 0
  fi
  selected=$((selected + 1))
  (cd "$folder" && ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@")
}
run_suite "Linux, and the Windows program under wine:" "$build" "$@" || status=1
run_suite "Windows, under wine:" "$windows_root/test" "$@" || status=1
if [ "$status" -eq 0 ] && [ "$selected" -eq 0 ]; then
  echo "No test of either suite matches $*" >&2
  status=1
fi
exit "$status"
