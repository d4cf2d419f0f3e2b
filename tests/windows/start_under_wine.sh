#!/usr/bin/env bash
# Starts a Windows program under wine as a Windows user would start it: by its
# Windows path, in a Windows environment without DISPLAY (a Windows user has
# no such variable, and GLUT would take it for a display device), while wine
# itself reaches the X server through it. Arguments that are absolute paths
# of files here go to the program as Windows paths too. Its lines end CR LF,
# as on Windows.
#
# Each start is a wine session of its own, as a user's login is: a copy of
# the prefix named by WINEPREFIX, with its own wineserver and its own desktop
# process on this DISPLAY, ended with everything in it when the program ends
# or this command is stopped. One wineserver shared by programs on different
# X servers keeps its desktop on the server of whichever started it first,
# and that server goes when its test ends; a program stuck in one session
# cannot hold up the others. Nothing a session writes reaches the prefix
# (wine_session.sh makes it).
#
# Usage: start_under_wine.sh program.exe [argument...]
# Needs wine, DISPLAY naming an X server, and WINEPREFIX naming the prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Wine shows this machine's root as drive Z.
windows_path() {
  local path=$1
  echo "Z:${path//\//\\}"
}

if [ $# -lt 1 ]; then
  echo "usage: $(basename "$0") program.exe [argument...]" >&2
  exit 2
fi
: "${WINEPREFIX:?names the wine prefix to copy}"
arguments=()
for argument in "$@"; do
  if [[ $argument == /* && -e $argument ]]; then
    argument=$(windows_path "$argument")
  fi
  arguments+=("$argument")
done

# On the prefix's file system, so that its files can be linked: in the
# folder of the command that started wine (WIRE_ORBIT_WINE_SESSIONS, from
# start_wine in tools/lib/windows.sh), whose stop_wine ends any session left
# by a start killed outright; else beside the prefix.
if [ -n "${WIRE_ORBIT_WINE_SESSIONS:-}" ]; then
  session=$(mktemp -d "$WIRE_ORBIT_WINE_SESSIONS/session.XXXXXX")
else
  session=$(mktemp -d "$WINEPREFIX.session.XXXXXX")
fi
# A wine stopped before it has reached its wineserver would make the session
# anew, so it is ended first, while it has not been waited for.
wine=
end_session() {
  if [ -n "$wine" ]; then
    kill -KILL "$wine" 2>/dev/null || true
    # Waited for here, so that the shell does not report it killed.
    wait "$wine" 2>/dev/null || true
  fi
  "$here/wine_session.sh" end "$session"
}
trap end_session EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
"$here/wine_session.sh" copy "$session"

# Wine joins its arguments into the one command line cmd reads, quoting those
# with spaces; "&&" ends the set command. Started in the background, so that
# a signal to this command ends the session at once.
"$here/wine_session.sh" run "$session" wine cmd /c set "DISPLAY=&&" "${arguments[@]}" <&0 &
wine=$!
wait "$wine" && status=0 || status=$?
wine=
exit "$status"
