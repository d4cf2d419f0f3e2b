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
# cannot hold up the others. The session links wine's own program and
# language files, which nothing writes, and copies the rest, so that nothing
# a session writes reaches the prefix.
#
# Usage: start_under_wine.sh program.exe [argument...]
# Needs wine, DISPLAY naming an X server, and WINEPREFIX naming the prefix.
set -euo pipefail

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
  WINEPREFIX="$session" wineserver -k 2>/dev/null || true
  rm -rf "$session"
}
trap end_session EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
cp -al "$WINEPREFIX/." "$session/"
(cd "$WINEPREFIX" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' -o -iname '*.sys' \
  -o -iname '*.drv' \) -exec cp --parents --preserve=all --remove-destination -t "$session" {} +)
export WINEPREFIX="$session"
# Where the desktop's menus and file types go, HOME's .config and .local
# unless named: wine's menu builder is off (tools/lib/windows.sh), but wine
# 10 was once seen making its folders there all the same.
export XDG_CONFIG_HOME="$session/.config" XDG_DATA_HOME="$session/.local/share"

# Wine joins its arguments into the one command line cmd reads, quoting those
# with spaces; "&&" ends the set command. Started in the background, so that
# a signal to this command ends the session at once.
wine cmd /c set "DISPLAY=&&" "${arguments[@]}" <&0 &
wine=$!
wait "$wine" && status=0 || status=$?
wine=
exit "$status"
