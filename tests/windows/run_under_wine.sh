#!/usr/bin/env bash
# Runs a Windows test program under wine as a Windows user would start it
# (start_under_wine.sh): run_under_wine.sh [--display] [--deadline SECONDS]
# program.exe [argument...]. With --display it runs on an X server of its
# own, for a program that opens windows; without, wine has no X server, which
# a program that opens none does not miss. Uses the wine prefix named by
# WINEPREFIX.
#
# A program still running at the deadline is ended with its wine session,
# and the run fails saying so. CTest's own timeout, set above the deadline,
# kills this command with SIGKILL, which no trap sees, and every process
# under it. So this run's sessions go in a folder of its own, which a guard
# ends as this command ends, however (wine_session_guard.sh); and the X
# server is tied to this command (TIED in tools/lib/common.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

: "${WINEPREFIX:?names the wine prefix to use}"
# wine hands the environment on to the program.
clear_googletest_variables
wine_settings
display=false
deadline=0
while [ $# -gt 0 ]; do
  case $1 in
    --display) display=true ;;
    --deadline)
      deadline=$2
      shift
      ;;
    *) break ;;
  esac
  shift
done
if [ $display = true ]; then
  start_xvfb 1280x1024
  trap stop_xvfb EXIT
else
  unset DISPLAY
fi
# In the folder of sessions of the command that started wine, when there is
# one (start_wine in tools/lib/windows.sh); else beside the prefix.
if [ -n "${WIRE_ORBIT_WINE_SESSIONS:-}" ]; then
  sessions=$(mktemp -d "$WIRE_ORBIT_WINE_SESSIONS/run.XXXXXX")
else
  sessions=$(mktemp -d "$WINEPREFIX.sessions.XXXXXX")
fi
# The guard's pipe is held by this command alone; setsid detaches the guard.
exec 9> >(exec setsid -f "$root/tests/windows/wine_session_guard.sh" "$sessions" >/dev/null 2>&1)
# timeout's 0 is no deadline.
WIRE_ORBIT_WINE_SESSIONS=$sessions timeout --kill-after=10 "$deadline" "$root/tests/windows/start_under_wine.sh" "$@" \
  <&0 9>&- &
wait $! && status=0 || status=$?
if [ "$status" = 124 ] && [ "$deadline" != 0 ] && [ "$SECONDS" -ge "$deadline" ]; then
  echo "$(basename "$0"): $(basename "$1") did not end within $deadline s; it was ended with its wine session" >&2
fi
exit "$status"
