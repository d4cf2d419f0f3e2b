#!/usr/bin/env bash
# One part of a CI run, as the first process of a PID namespace of its own,
# where .ci/parts.sh starts it: runs the command given and waits for it. Once
# the command has ended, any process of the namespace still running fails the
# part and is named in its log, whether it stayed in the command's process
# group or left it with setsid; it has ten seconds to end on its own first
# (wineserver stays a few seconds after its last client). When this script
# ends, the kernel ends everything left in the namespace.
#
# Usage: .ci/part.sh COMMAND...
# Exits with the command's status, or 1 when the command passed but left a
# process running.
set -uo pipefail

"$@" &
wait $!
status=$?

# The processes of the namespace besides this one, as "name (pid)", in the
# array leftovers. Read with builtins alone, so that no process of this
# script's own is among them; an exited process not yet reaped is not running.
find_leftovers() {
  local stat_file line pid name state
  leftovers=()
  for stat_file in /proc/[0-9]*/stat; do
    pid=${stat_file#/proc/}
    pid=${pid%/stat}
    [ "$pid" -ne $$ ] || continue
    read -r line <"$stat_file" 2>/dev/null || continue
    # "pid (name) state ...": the name may hold spaces and parentheses.
    state=${line##*) }
    [ "${state%% *}" != Z ] || continue
    name=${line#*(}
    leftovers+=("${name%) *} ($pid)")
  done
}

find_leftovers
deadline=$((SECONDS + 10))
while [ ${#leftovers[@]} -gt 0 ] && [ $SECONDS -lt $deadline ]; do
  sleep 0.1
  find_leftovers
done
if [ ${#leftovers[@]} -gt 0 ]; then
  echo "== left running when the part's command ended, and ended with the part: ${leftovers[*]}" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
