#!/usr/bin/env bash
# Builds wire-orbit and runs it with the arguments given. Without a display,
# it runs the program for a few seconds on a virtual X server of its own and
# saves what the window showed as build/wire-orbit.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build "$root/build/release" --target wire-orbit -j"$(nproc)"
program="$root/build/release/app/wire-orbit"

if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

ensure_packages xvfb imagemagick
# The screen is the window's size, so the window fills it from the corner.
start_xvfb 640x480
trap stop_xvfb EXIT
echo "No display: running wire-orbit for ${WIRE_ORBIT_SECONDS:-5} seconds on virtual display $DISPLAY"
# GLUT's own -geometry option puts the window in the screen's corner; with
# no window manager to place it, it would hang a pixel off the edge.
"$program" -geometry 640x480+0+0 "$@" &
program_pid=$!
sleep "${WIRE_ORBIT_SECONDS:-5}"
screenshot="$root/build/wire-orbit.png"
# A window still black after that time (a machine under load) is waited for.
if ! wait_for_drawn_picture "$program_pid" "$screenshot" import -window root; then
  if kill "$program_pid" 2>/dev/null; then
    wait "$program_pid" 2>/dev/null || true
  else
    wait "$program_pid" && status=0 || status=$?
    echo "wire-orbit ended early with status $status" >&2
  fi
  exit 1
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
echo "Screenshot saved: $screenshot"
