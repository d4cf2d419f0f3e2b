#!/usr/bin/env bash
# Remakes the README's picture: runs the program on a virtual X server with
# the run command and keeps what its window showed as docs/wire-orbit.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
env -u DISPLAY "$root/tools/run.sh"
cp "$root/build/wire-orbit.png" "$root/docs/wire-orbit.png"
echo "Updated docs/wire-orbit.png"
