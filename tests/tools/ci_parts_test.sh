#!/usr/bin/env bash
# CI's parts: a run passes only when every part passes and leaves nothing
# running, setsid or not; a failed part's log is shown in full; a part that
# needs another's result waits for it; a run that is stopped stops its parts,
# letting their own cleanup run; and a run killed outright, alone or with its
# process group, leaves no process, no mount and no file outside the clone
# behind: none in /tmp, /var/tmp, /dev/shm or HOME. A run refuses to start
# without root, and in a chroot of the machine's, where its mounts would
# reach the host; there the test checks that refusal and is skipped. The
# entry point installs python3 where it is missing.
#
# A process is known to be running by a lock it holds (flock): the lock is
# free again only once every process holding it has ended. Without root,
# only the refusal and the entry point are checked: the rest needs root, as
# CI does.
source "$(dirname "$0")/fakes.sh"
tree="$scratch/tree"
mkdir -p "$tree/.ci"
cp "$repository/.ci/run" "$repository/.ci/parts.py" "$repository/.ci/part.py" "$tree/.ci/"

# ci_script: makes the scratch tree's CI run of the Python lines read, which
# have the run as ci; it then waits for its parts.
ci_script() {
  { printf 'import sys\nimport parts\nci = parts.start()\n' && cat &&
    printf 'sys.exit(0 if ci.wait_for_parts() else 1)\n'; } >"$tree/.ci/run.py"
}

# with_run_lock COMMAND...: runs the command, as the same process, holding a
# shared lock on $scratch/run-lock that every process it starts inherits.
fake with_run_lock 'exec 8>>"'"$scratch"'/run-lock" && flock -s 8 && exec "$@"'

# ci_run: runs the Python lines read as a CI run, its output in $scratch/out.
ci_run() {
  ci_script
  with_run_lock bash "$tree/.ci/run" >"$scratch/out" 2>&1
}

# released FILE: whether every process holding a lock on the file has ended,
# within ten seconds.
released() {
  flock -w 10 "$1" true
}

# held FILE: waits, for up to twenty seconds, until a process holds a lock on
# the file.
held() {
  local deadline=$((SECONDS + 20))
  while flock -n "$1" true; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Root, in a user namespace of its own that maps no user, is nobody there.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(unshare --user)
ci_script <<<'ci.part("never", "true")'
"${as_user[@]}" bash "$tree/.ci/run" >"$scratch/out" 2>&1 && status=0 || status=$?
check "without root, a run fails" [ "$status" -ne 0 ]
check "saying so" grep -q "CI runs as root" "$scratch/out"

# The entry point, where PATH has no python3 but the one apt-get installs,
# and where it has one: the run is then python3's, in the clone, as the same
# process.
bare="$scratch/bare"
mkdir "$bare"
ln -s "$(command -v dirname)" "$bare/dirname"
printf '#!/bin/sh\necho "$$ $PWD $*" >"%s/python3.seen"\n' "$scratch" >"$scratch/python3"
chmod +x "$scratch/python3"
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.seen"\n[ "$2" != install ] || /bin/cp "%s/python3" "%s/"\n' \
  "$scratch" "$scratch" "$bare" >"$bare/apt-get"
chmod +x "$bare/apt-get"
for python3 in missing there; do
  rm -f "$bare/python3" "$scratch/apt-get.seen" "$scratch/python3.seen"
  [ $python3 = missing ] || cp "$scratch/python3" "$bare/"
  PATH=$bare /bin/sh "$tree/.ci/run" &
  run=$!
  wait "$run"
  check "with python3 $python3, the run is python3's, in the clone, as the same process" \
    grep -qx "$run $tree .ci/run.py" "$scratch/python3.seen"
  if [ $python3 = missing ]; then
    check "apt-get installs the missing python3" [ "$(cat "$scratch/apt-get.seen")" = "-qq update
-qq install -y --no-install-recommends python3" ]
  else
    check "apt-get is left alone when python3 is there" [ ! -e "$scratch/apt-get.seen" ]
  fi
done

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the rest needs root, as CI does"
  finish
  exit
fi

# Where / is no mount point, unshare leaves the mounts' propagation as it is.
# In the machine's own user namespace (a chroot such as schroot's) the run's
# mounts would then reach the host, and a run refuses to start; in a user
# namespace of its own (a test bed of the package check) they cannot.
read -r inside outside count </proc/self/uid_map
machines_namespace() {
  [ "$inside $outside $count" = "0 0 4294967295" ]
}
refusal_checks() {
  ci_run <<<'ci.part("chrooted", "true")' && status=0 || status=$?
  check "in a chroot of the machine's, a run fails" [ "$status" -ne 0 ]
  check "saying why" grep -q "would reach the host" "$scratch/out"
}
# In such a chroot, nothing else can run; the test is skipped, saying so,
# unless the refusal itself is wrong.
if machines_namespace && ! mountpoint -q /; then
  refusal_checks
  [ "$failures" -eq 0 ] || { finish; exit; }
  echo "skipped: / is no mount point, so this is a chroot of the machine's, where CI rightly refuses to run; only that refusal is checked"
  exit 77
fi

# A part that passes shows the lines of its log that sum up its tests.
ci_run <<'RUN' && status=0 || status=$?
ci.part("one", "bash", "-c", "echo first; echo 100% tests passed, 0 tests failed out of 2; sleep 1")
ci.part("two", "bash", "-c", "echo second")
RUN
check "parts that pass make a run that passes" [ "$status" -eq 0 ]
check "each part's time is printed" grep -q '^   one: 0 min [0-9]* s$' "$scratch/out"
check "and its tests' sum" grep -qx '   100% tests passed, 0 tests failed out of 2' "$scratch/out"
check "but not the rest of its log" bash -c '! grep -qx " *first" "$1"' - "$scratch/out"

# At most CI_PARTS_AT_ONCE parts at once, 3 unless set: one more starts only
# once one has ended.
for at_once in "" 2; do
  most=${at_once:-3}
  for part in $(seq 0 "$most"); do echo "ci.part(\"p$part\", \"true\")"; done >"$scratch/parts.py"
  CI_PARTS_AT_ONCE=$at_once ci_run <"$scratch/parts.py" || true
  events=$(grep -E '^== p[0-9]+: (started|passed)' "$scratch/out" | head -n $((most + 1)) | cut -d ' ' -f 3 | tr '\n' ' ')
  check "${at_once:-unset}: $most parts start at once, and the next after one has passed" \
    [ "$events" = "$(printf 'started %.0s' $(seq "$most"))passed " ]
done

# A clone inside HOME: what a part writes in the clone stays there, and what
# it writes elsewhere in HOME goes with the part.
HOME=$scratch ci_run <<'RUN' && status=0 || status=$?
ci.part("inside", "bash", "-c", 'echo made >"$PWD/made-in-clone"; echo made >"$HOME/made-in-home"')
RUN
check "with the clone inside HOME, a run passes" [ "$status" -eq 0 ]
check "what its part writes in the clone stays" grep -qx made "$tree/made-in-clone"
check "and what it writes elsewhere in HOME does not" [ ! -e "$scratch/made-in-home" ]

ci_run <<'RUN' && status=0 || status=$?
ci.part("good", "true")
ci.part("bad", "bash", "-c", "echo first: $((6 * 7)); echo last: $((6 * 9)) >&2; exit 3")
RUN
check "a part that fails fails the run" [ "$status" -ne 0 ]
check "its log is shown whole" \
  bash -c 'grep -qx "first: 42" "$1" && grep -qx "last: 54" "$1"' - "$scratch/out"
check "and it is named at the end" grep -q 'FAILED: bad' "$scratch/out"

ci_run <<'RUN' || true
if ci.step("first", "bash", "-c", 'echo made >"$PWD/made"'):
    ci.part("second", "bash", "-c", 'cat "$PWD/made"')
if ci.step("broken", "false"):
    ci.part("never", "true")
RUN
check "a step's result is there for the parts after it" grep -q 'second: passed' "$scratch/out"
check "a part after a failed step does not start" bash -c '! grep -q "never: started" "$1"' - "$scratch/out"

# A process left running in the part's process group, and one that left it
# for a session of its own. The part ends once the process holds its lock,
# and gives it a second to end.
for how in nohup setsid; do
  CI_PART_GRACE_SECONDS=1 ci_run <<RUN && status=0 || status=$?
ci.part("leaves", "bash", "-c", """$how flock "$tree/left" sleep 300 >/dev/null 2>&1 &
until ! flock -n "$tree/left" true; do sleep 0.1; done""")
RUN
  check "a part that leaves a process running ($how) fails the run" [ "$status" -ne 0 ]
  check "the process is named ($how)" grep -q "left running when .*: .*flock ([0-9]*)" "$scratch/out"
  check "with its child ($how)" grep -q "left running when .*: .*sleep ([0-9]*)" "$scratch/out"
  check "and ended" released "$tree/left"
done

# One that ends on its own within the grace, as wineserver does a few seconds
# after its last client, and whose parent has left it to the part's first
# process, as a daemon's does.
CI_PART_GRACE_SECONDS=10 ci_run <<'RUN' && status=0 || status=$?
ci.part("lingers", "bash", "-c", "(sleep 1 &)")
RUN
check "a process that ends within the grace fails nothing" [ "$status" -eq 0 ]

# While the command runs, the part's first process reaps such a process once
# it ends, as a shell does: unreaped, it would seem to run still to a command
# that waits for it to end.
ci_run <<'RUN' && status=0 || status=$?
ci.part("reaps", "bash", "-c", """(sleep 0.1 & echo $! >"$PWD/orphan")
for _ in $(seq 100); do kill -0 "$(cat "$PWD/orphan")" 2>/dev/null || exit 0; sleep 0.1; done; exit 1""")
RUN
check "a process left to the part's first process is reaped once it ends" [ "$status" -eq 0 ]

# A run stopped from outside, by SIGTERM or SIGINT: the part's own cleanup,
# which takes a second, runs before it ends. A run that has not ended within
# twenty seconds is killed.
ci_script <<'RUN'
ci.part("long", "bash", "-c", """trap 'sleep 1; echo cleaned >"$PWD/cleaned"; exit 1' TERM
flock "$PWD/long" sleep 300 & wait""")
RUN
for stop in TERM:143:terminated INT:130:interrupted; do
  IFS=: read -r signal expected said <<<"$stop"
  rm -f "$tree/cleaned"
  with_run_lock bash "$tree/.ci/run" >"$scratch/out" 2>&1 &
  run=$!
  held "$tree/long"
  kill -"$signal" "$run"
  deadline=$((SECONDS + 20))
  while kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
  done
  kill -KILL "$run" 2>/dev/null
  wait "$run" && status=0 || status=$?
  check "a run stopped by SIG$signal fails with status $expected" [ "$status" -eq "$expected" ]
  check "saying so ($signal)" grep -qx "== $said" "$scratch/out"
  check "its part's cleanup ran ($signal)" [ -e "$tree/cleaned" ]
  check "nothing of the part is left ($signal)" released "$tree/long"
  check "nothing of the run is left ($signal)" released "$scratch/run-lock"
done

# A run killed outright, as a time limit does: no trap runs. Its part has
# read the user's settings in HOME, mounted a file system, written temporary
# files in TMPDIR and in every folder that the machine's programs share, and
# started one process in its own process group and one in a session of its
# own. The run's HOME is a folder of the clone: the scratch folder that
# holds both may be in a /tmp, which the part's own /tmp hides. The run's
# TMPDIR is that scratch folder; the part's is its own /tmp.
cat >"$tree/leave.sh" <<'PART'
mkdir -p "$PWD/mounted"
mount -t tmpfs part "$PWD/mounted"
cat "$HOME/settings" >"$PWD/settings-read"
echo "$TMPDIR" >"$PWD/tmpdir-read"
mktemp >"$PWD/in-tmpdir"
made() { [ ! -d "$2" ] || mktemp "$2/ci-part.XXXXXXXX" >"$PWD/in-$1"; }
made tmp /tmp
made var-tmp /var/tmp
made dev-shm /dev/shm
made xkb /var/lib/xkb
made home "$HOME"
setsid flock "$PWD/session" sleep 300 >/dev/null 2>&1 &
flock "$PWD/group" sleep 300 &
wait
PART
ci_script <<<'ci.part("long", "bash", "leave.sh")'
mkdir "$tree/home"
echo kept >"$tree/home/settings"
# The folders besides /var/tmp, named as leave.sh names them.
shared=(in-tmpdir in-tmp in-dev-shm in-home)
[ ! -d /var/lib/xkb ] || shared+=(in-xkb)
for target in run group; do
  rm -f "$tree"/in-* "$tree/settings-read" "$tree/tmpdir-read"
  HOME="$tree/home" TMPDIR=$scratch setsid with_run_lock bash "$tree/.ci/run" >"$scratch/out" 2>&1 &
  run=$!
  held "$tree/session"
  held "$tree/group"
  check "while it runs, its part's mount is not the machine's ($target)" \
    bash -c '! mountpoint -q "$1"' - "$tree/mounted"
  check "and it reads the user's settings in HOME ($target)" grep -qx kept "$tree/settings-read"
  check "and has /tmp for TMPDIR ($target)" grep -qx /tmp "$tree/tmpdir-read"
  if [ $target = run ]; then kill -KILL "$run"; else kill -KILL -- "-$run"; fi
  wait "$run" 2>/dev/null || true
  check "SIGKILL to the $target ends the part's own process" released "$tree/group"
  check "and the one of its own session ($target)" released "$tree/session"
  check "and every other process of the run ($target)" released "$scratch/run-lock"
  check "no mount is left ($target)" \
    bash -c '! grep -qF "$1" /proc/self/mountinfo' - "$tree"
  check "nothing is left in HOME ($target)" [ "$(ls -A "$tree/home")" = settings ]
  for temporary in "${shared[@]}"; do
    check "no temporary file is left ($target, $temporary)" \
      bash -c '[ -s "$1" ] && [ ! -e "$(cat "$1")" ]' - "$tree/$temporary"
    # A file that was left is the machine's to lose otherwise.
    [ ! -s "$tree/$temporary" ] || rm -f "$(cat "$tree/$temporary")"
  done
  # /var/tmp is the clone's own.
  check "nothing is left in /var/tmp ($target)" \
    bash -c '[ -s "$1" ] && [ ! -e "$(cat "$1")" ] && [ -f "$2/$(basename "$(cat "$1")")" ]' - \
    "$tree/in-var-tmp" "$tree/build/ci/var-tmp"
done

# The same where / is a mount point, with / taken for none: a run refuses in
# the machine's user namespace, and goes on in one of its own, here one that
# maps root alone.
fake mountpoint '[ "${!#}" != / ] && exec /usr/bin/mountpoint "$@"; exit 1'
if machines_namespace; then
  refusal_checks
fi
ci_script <<<'ci.part("chrooted", "true")'
unshare --user --map-root-user bash "$tree/.ci/run" >"$scratch/out" 2>&1 && status=0 || status=$?
check "in a chroot of a user namespace of its own, a run goes on" [ "$status" -eq 0 ]
finish
