#!/usr/bin/env bash
# Runs a Windows program under wine as a Windows user would start it
# (start_under_wine.sh): run_under_wine.sh [--display] program.exe
# [argument...]. With --display it runs on an X server of its own, for a
# program that opens windows; without, wine has no X server, which a program
# that opens none does not miss. Uses the wine prefix named by WINEPREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

: "${WINEPREFIX:?names the wine prefix to use}"
export WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_NO_DEBUGGER"
if [ "${1:-}" = --display ]; then
  shift
  start_xvfb 1280x1024
  trap stop_xvfb EXIT
else
  unset DISPLAY
fi
"$root/tests/windows/start_under_wine.sh" "$@"
