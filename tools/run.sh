#!/usr/bin/env bash
# Builds wire-orbit and runs it with the arguments given. Without a display,
# it runs the program for a few seconds on a virtual X server of its own and
# saves what the window showed as build/wire-orbit.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_build_depends nocheck
ensure_packages "${GL_DRIVER_PACKAGES[@]}"
cmake -S "$root" --preset release --log-level=WARNING
cmake --build "$root/build/release" --target wire-orbit -j"$(nproc)"
program="$root/build/release/app/wire-orbit"

if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

ensure_packages xvfb imagemagick
# Room for the window wherever a user's -geometry puts it.
start_xvfb 1280x1024
trap stop_xvfb EXIT
echo "No display: running wire-orbit for ${WIRE_ORBIT_SECONDS:-5} seconds on virtual display $DISPLAY"
# With no window manager to place it, the window would hang a pixel off the
# screen's corner, where X hands out none of its pixels: unless the user
# places it, GLUT's -geometry puts it in the corner.
place=(-geometry +0+0)
for argument; do
  [ "$argument" != -geometry ] || place=()
done
"$program" "${place[@]}" "$@" &
program_pid=$!
sleep "${WIRE_ORBIT_SECONDS:-5}"
screenshot="$root/build/wire-orbit.png"
# A window still black after that time (a machine under load) is waited for.
# ImageMagick finds the window by its title.
if ! wait_for_drawn_picture "$program_pid" "$screenshot" import -window wire.orbit; then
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
