#!/usr/bin/env bash
# wine_session_guard.sh FOLDER: waits until its standard input, a pipe that
# the runner holds open, ends, and then ends every wine session in the
# folder and removes it. The runner ends the pipe as it ends, killed too.
# CTest kills a test past its TIMEOUT with every process under it, by
# SIGKILL, and a session's wineserver and services, which wine detaches, are
# not among them: the guard is detached too, so that it outlives that.
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"
cat >/dev/null
end_wine_sessions "$1"
