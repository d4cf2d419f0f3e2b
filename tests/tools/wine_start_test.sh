#!/usr/bin/env bash
# The one command every test and the benchmark start a Windows program with:
# by its Windows path, with the paths among its arguments made Windows paths
# too and every other argument as it is, DISPLAY cleared for the program
# alone, and wine itself still given the display.
source "$(dirname "$0")/fakes.sh"
start="$repository/tests/windows/start_under_wine.sh"

# The fake wine says what it was given and which display it has.
fake wine 'printf "%s\n" "display $DISPLAY" "$@"'
mkdir -p "$scratch/with space"
touch "$scratch/with space/program.exe" "$scratch/input.txt"

DISPLAY=:7 "$start" "$scratch/with space/program.exe" --quick "$scratch/input.txt" /no/such/file "two words" \
  >"$scratch/out"
windows_scratch="Z:${scratch//\//\\}"
expected=$(printf '%s\n' "display :7" cmd /c set "DISPLAY=&&" "$windows_scratch\\with space\\program.exe" --quick \
  "$windows_scratch\\input.txt" /no/such/file "two words")
check "wine runs cmd, which clears DISPLAY and starts the program by its Windows path" \
  [ "$(cat "$scratch/out")" = "$expected" ]

"$start" 2>"$scratch/usage.err" && started=true || started=false
check "without a program it fails" [ $started = false ]
check "saying how it is used" grep -q "usage: start_under_wine.sh program.exe" "$scratch/usage.err"

fake wine 'exit 3'
"$start" "$scratch/input.txt" && status=0 || status=$?
check "wine's status is the command's" [ "$status" = 3 ]
finish
