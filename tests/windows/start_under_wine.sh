#!/usr/bin/env bash
# Starts a Windows program under wine as a Windows user would start it: by its
# Windows path, in a Windows environment without DISPLAY (a Windows user has
# no such variable, and GLUT would take it for a display device), while wine
# itself reaches the X server through it. Arguments that are absolute paths
# of files here go to the program as Windows paths too. Its lines end CR LF,
# as on Windows.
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
arguments=()
for argument in "$@"; do
  if [[ $argument == /* && -e $argument ]]; then
    argument=$(windows_path "$argument")
  fi
  arguments+=("$argument")
done
# Wine joins its arguments into the one command line cmd reads, quoting those
# with spaces; "&&" ends the set command.
exec wine cmd /c set "DISPLAY=&&" "${arguments[@]}"
