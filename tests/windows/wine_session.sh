#!/usr/bin/env bash
# A wine session of the tests: a copy of the prefix named by WINEPREFIX in a
# folder of its own, with its own wineserver, which nothing outlives.
#
# Usage: wine_session.sh copy FOLDER
#          makes the empty FOLDER a copy of the prefix; wine's program and
#          language files, which nothing writes, are linked
#        wine_session.sh run FOLDER COMMAND [argument...]
#          runs the command (wine, wineserver) in the session
#        wine_session.sh end FOLDER
#          ends the session's wineserver with everything it runs, and
#          removes the folder
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") copy|run|end FOLDER [command...]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
action=$1
session=$2
shift 2
case $action in
  copy)
    : "${WINEPREFIX:?names the wine prefix to copy}"
    cp -al "$WINEPREFIX/." "$session/"
    cd "$WINEPREFIX"
    find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' -o -iname '*.sys' -o -iname '*.drv' \) \
      -exec cp --parents --preserve=all --remove-destination -t "$session" {} +
    # Debian's wine keeps a wineserver's socket in a folder in TMPDIR (/tmp
    # unless set), which it never removes, and names it in the prefix's file
    # wineserver. Named by its path from there, the session's folder is
    # inside the session and goes with it; and no session meets the
    # wineserver of one removed before it whose folder took the same inode.
    # (Debian 13's wine 10 aborts when TMPDIR is set, so it is left alone.)
    folder=$(realpath -m --relative-to="${TMPDIR:-/tmp}" "$session/.wineserver")
    rm -rf "$session/wineserver" "$session/.wineserver"
    printf '%s' "$folder" >"$session/wineserver"
    chmod 400 "$session/wineserver"
    ;;
  run)
    [ $# -ge 1 ] || usage
    # Where the desktop's menus and file types go, HOME's .config and .local
    # unless named: wine's menu builder is off (tools/lib/windows.sh), but
    # wine 10 was once seen making its folders there all the same.
    export WINEPREFIX=$session XDG_CONFIG_HOME="$session/.config" XDG_DATA_HOME="$session/.local/share"
    exec "$@"
    ;;
  end)
    # wineserver -k returns once the wineserver has ended.
    WINEPREFIX=$session wineserver -k 2>/dev/null || true
    rm -rf "$session"
    ;;
  *) usage ;;
esac
