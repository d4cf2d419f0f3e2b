#!/usr/bin/env bash
# Runs a Windows program under wine as a Windows user would start it
# (start_under_wine.sh), on an X server of its own: run_under_wine.sh
# program.exe [argument...]. Uses the wine prefix named by WINEPREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

: "${WINEPREFIX:?names the wine prefix to use}"
export WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_NO_DEBUGGER"
start_xvfb 1280x1024
trap stop_xvfb EXIT
"$root/tests/windows/start_under_wine.sh" "$@"
