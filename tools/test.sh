#!/usr/bin/env bash
# Runs every test of both platforms. Linux: everything built with
# AddressSanitizer and UndefinedBehaviorSanitizer on a virtual X server of its
# own. Windows: the program and the tests cross-built (tools/windows.sh), the
# tests run under wine, and the tests that watch wire-orbit.exe and run the
# frame benchmark under wine run with the Linux ones. Exits non-zero when any
# test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

ensure_build_depends
ensure_packages "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

# The cleanup is in place before anything starts. It waits for the build
# that runs in the background, so that none of its compilers outlives the
# command. The X server and wine come first, so that a machine where they
# cannot start fails before the builds.
googletest_build=
cleanup() {
  [ -z "$googletest_build" ] || wait "$googletest_build" 2>/dev/null || true
  stop_wine
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1280x1024
start_wine

# GoogleTest for Windows builds beside the Windows program: both spend
# stretches on one core (configuring, linking, their largest files), which
# the other fills. The program the tests watch under wine is the one in the
# zip. The test builds come one after the other: side by side, on this
# two-core machine, they took longer.
rm -f "$windows_root/googletest.log" "$windows_root/test.log"
quietly "$windows_root/googletest.log" build_googletest &
googletest_build=$!
zip=$("$root/tools/windows.sh" | tail -n 1)
echo "$zip"
wait "$googletest_build"
googletest_build=
quietly "$windows_root/test.log" build_for_windows windows-test

build="$root/build/test"
(cd "$root" && cmake --preset test --log-level=WARNING \
  -DWIRE_ORBIT_WINDOWS_PROGRAM="${zip%.zip}/wire-orbit.exe" \
  -DWIRE_ORBIT_WINDOWS_LAUNCHER="$windows_root/test/tests/windows/start_like_explorer.exe" \
  -DWIRE_ORBIT_WINDOWS_FRAME_BENCH="$windows_root/test/bench/frame_bench.exe")
cmake --build "$build" -j"$(nproc)"

status=0
echo "Linux, and the Windows program under wine:"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@") || status=1
echo "Windows, under wine:"
(cd "$windows_root/test" && ctest --output-on-failure -j"$(nproc)" "$@") || status=1
exit "$status"
