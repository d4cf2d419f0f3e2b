#!/usr/bin/env bash
# The one command every test and the benchmark start a Windows program with:
# by its Windows path, with the paths among its arguments made Windows paths
# too and every other argument as it is, DISPLAY cleared for the program
# alone, and wine itself still given the display. Each start is a wine
# session of its own, copied from the prefix, which nothing it writes
# reaches, made in the folder of sessions of the command that started wine
# when there is one, and ended with all in it when the program ends or the
# command is stopped. The desktop's folders that wine writes to are the
# session's.
source "$(dirname "$0")/fakes.sh"
start="$repository/tests/windows/start_under_wine.sh"
# The folder of sessions of the test command that may be running this test.
unset WIRE_ORBIT_WINE_SESSIONS

prefix="$scratch/build/wine"
mkdir -p "$prefix/drive_c/windows/system32"
echo "[windows]" >"$prefix/drive_c/windows/win.ini"
echo "registry" >"$prefix/system.reg"
echo "library" >"$prefix/drive_c/windows/system32/opengl32.dll"
export WINEPREFIX="$prefix"
# The fake wineserver, asked to end a session, ends the fake program in it.
fake wineserver '[ "$1" = -k ] || exit 1
echo "$WINEPREFIX" >>"'"$scratch"'/ended"
[ ! -f "$WINEPREFIX/pid" ] || kill "$(cat "$WINEPREFIX/pid")" 2>/dev/null || true'
ended_prefixes() { cat "$scratch/ended" 2>/dev/null; }
# gone PID: the process ends within five seconds. Killed with its parent, it
# stays a moment as a zombie, until it is reaped.
gone() {
  local _
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# The fake wine says what it was given, which display it has and which prefix
# it runs in, and writes to that prefix as a program may.
fake wine 'printf "%s\n" "display $DISPLAY" "$@"
echo "$WINEPREFIX" >"'"$scratch"'/session"
echo "$XDG_CONFIG_HOME $XDG_DATA_HOME" >"'"$scratch"'/desktop-folders"
cat "$WINEPREFIX/drive_c/windows/win.ini" "$WINEPREFIX/drive_c/windows/system32/opengl32.dll" >"'"$scratch"'/seen"
echo changed | tee -a "$WINEPREFIX/drive_c/windows/win.ini" >>"$WINEPREFIX/system.reg"'
mkdir -p "$scratch/with space"
touch "$scratch/with space/program.exe" "$scratch/input.txt"

DISPLAY=:7 "$start" "$scratch/with space/program.exe" --quick "$scratch/input.txt" /no/such/file "two words" \
  >"$scratch/out"
windows_scratch="Z:${scratch//\//\\}"
expected=$(printf '%s\n' "display :7" cmd /c set "DISPLAY=&&" "$windows_scratch\\with space\\program.exe" --quick \
  "$windows_scratch\\input.txt" /no/such/file "two words")
check "wine runs cmd, which clears DISPLAY and starts the program by its Windows path" \
  [ "$(cat "$scratch/out")" = "$expected" ]
session=$(cat "$scratch/session")
check "the program runs in a session of its own" [ "$session" != "$prefix" ]
check "beside the prefix" [ "$(dirname "$session")" = "$scratch/build" ]
check "with the desktop's folders in the session, not in HOME" \
  [ "$(cat "$scratch/desktop-folders")" = "$session/.config $session/.local/share" ]
check "which holds the prefix's files" [ "$(cat "$scratch/seen")" = "$(printf '[windows]\nlibrary')" ]
check "what the session writes leaves the prefix as it was" \
  [ "$(cat "$prefix/drive_c/windows/win.ini" "$prefix/system.reg")" = "$(printf '[windows]\nregistry')" ]
check "the session's wineserver is ended with the program" [ "$(ended_prefixes)" = "$session" ]
check "and the session is removed" [ ! -e "$session" ]

# A command that started wine names its own folder for the sessions.
mkdir "$scratch/build/sessions"
WIRE_ORBIT_WINE_SESSIONS="$scratch/build/sessions" "$start" "$scratch/input.txt" >/dev/null
check "a session goes in the folder of the command that started wine, when one is named" \
  [ "$(dirname "$(cat "$scratch/session")")" = "$scratch/build/sessions" ]
check "and is removed from it" [ -z "$(ls -A "$scratch/build/sessions")" ]

"$start" 2>"$scratch/usage.err" && started=true || started=false
check "without a program it fails" [ $started = false ]
check "saying how it is used" grep -q "usage: start_under_wine.sh program.exe" "$scratch/usage.err"

fake wine 'exit 3'
"$start" "$scratch/input.txt" && status=0 || status=$?
check "wine's status is the command's" [ "$status" = 3 ]

# Stopped while the program runs, the command ends the session at once.
rm -f "$scratch/ended"
fake wine 'echo "$WINEPREFIX" >"'"$scratch"'/session"; sleep 60 & echo $! >"$WINEPREFIX/pid"; wait'
"$start" "$scratch/input.txt" &
command=$!
for _ in $(seq 100); do [ -s "$scratch/session" ] && [ -s "$(cat "$scratch/session")/pid" ] && break; sleep 0.1; done
session=$(cat "$scratch/session")
program=$(cat "$session/pid")
started=$SECONDS
kill -TERM "$command"
wait "$command" && status=0 || status=$?
check "stopped, the command says so in its status" [ "$status" = 143 ]
check "without waiting for the program" [ $((SECONDS - started)) -lt 30 ]
check "having ended the session" [ "$(ended_prefixes)" = "$session" ]
check "and with it the program" gone "$program"
check "and removed it" [ ! -e "$session" ]
kill "$program" 2>/dev/null || true
finish
