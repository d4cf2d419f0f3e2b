#!/usr/bin/env bash
# Runs a Windows program under wine as a Windows user would start it, on an X
# server of its own: run_under_wine.sh program.exe [argument...]. DISPLAY is
# cleared in the Windows environment, where a Windows user has no such
# variable (GLUT would take it for a display device), while wine itself still
# reaches the X server through it. Uses the wine prefix named by WINEPREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

: "${WINEPREFIX:?names the wine prefix to use}"
export WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_NO_DEBUGGER"
start_xvfb 1280x1024
trap stop_xvfb EXIT

# Wine joins its arguments into the one command line cmd reads, quoting those
# with spaces; "&&" ends the set command.
program="Z:${1//\//\\}"
shift
wine cmd /c set "DISPLAY=&&" "$program" "$@"
