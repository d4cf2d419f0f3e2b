#!/usr/bin/env bash
# CI's parts: a run passes only when every part passes and leaves nothing
# running; a failed part's log is shown in full; a part that needs another's
# result waits for it; and a run that is stopped stops its parts, letting
# their own cleanup run.
source "$(dirname "$0")/fakes.sh"
mkdir -p "$scratch/tree/.ci"
cp "$repository/.ci/parts.sh" "$scratch/tree/.ci/"

# gone PID: whether the process has ended, within five seconds.
gone() {
  local tries
  for tries in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# ci_run SCRIPT: runs the lines given as a CI run in the scratch tree.
ci_run() {
  printf 'set -euo pipefail\ncd "%s"\nsource .ci/parts.sh\n%s\n' "$scratch/tree" "$1" >"$scratch/tree/run"
  bash "$scratch/tree/run" >"$scratch/out" 2>&1
}

ci_run 'part one bash -c "echo first; sleep 1"
part two bash -c "echo second"
wait_for_parts' && status=0 || status=$?
check "parts that pass make a run that passes" [ "$status" -eq 0 ]
check "each part's time is printed" grep -q '^   one: 0 min [0-9]* s$' "$scratch/out"

ci_run 'part good true
part bad bash -c "echo first: \$((6 * 7)); echo last: \$((6 * 9)) >&2; exit 3"
wait_for_parts' && status=0 || status=$?
check "a part that fails fails the run" [ "$status" -ne 0 ]
check "its log is shown whole" \
  bash -c 'grep -qx "first: 42" "$1" && grep -qx "last: 54" "$1"' - "$scratch/out"
check "and it is named at the end" grep -q 'FAILED: bad' "$scratch/out"

ci_run 'if step first bash -c "echo made >\"$PWD/made\""; then
  part second bash -c "cat \"$PWD/made\""
fi
if step broken false; then
  part never true
fi
wait_for_parts' || true
check "a step's result is there for the parts after it" grep -q 'second: passed' "$scratch/out"
check "a part after a failed step does not start" bash -c '! grep -q "never: started" "$1"' - "$scratch/out"

ci_run 'part leaves bash -c "sleep 300 & echo \$! >\"$PWD/left\""
wait_for_parts' && status=0 || status=$?
check "a part that leaves a process running fails the run" [ "$status" -ne 0 ]
check "and the process is ended" gone "$(cat "$scratch/tree/left")"

# A run stopped from outside: the part's own cleanup runs before it ends.
printf 'set -euo pipefail\ncd "%s"\nsource .ci/parts.sh\n%s\n' "$scratch/tree" \
  'part long bash -c "trap \"echo cleaned >\\\"$PWD/cleaned\\\"; exit 1\" TERM; sleep 300 & echo \$! >\"$PWD/started\"; wait"
wait_for_parts' >"$scratch/tree/run"
bash "$scratch/tree/run" >"$scratch/out" 2>&1 &
run=$!
for _ in $(seq 100); do
  [ -s "$scratch/tree/started" ] && break
  sleep 0.1
done
kill -TERM "$run"
wait "$run" && status=0 || status=$?
check "a stopped run fails" [ "$status" -ne 0 ]
check "its part's cleanup ran" [ -e "$scratch/tree/cleaned" ]
check "nothing of the part is left" gone "$(cat "$scratch/tree/started")"
finish
