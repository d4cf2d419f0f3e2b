# The parts of a CI run: each is one command, run in the background with its
# output in build/ci/<name>.log, at most CI_PARTS_AT_ONCE of them at a time
# (3 unless set: the fresh-root checks wait mostly on downloads, so a third
# part fits beside two builds on two cores). A part that fails has its log
# shown in full; every part's time is printed as it ends and again at the end.
#
# Nothing of a run outlives it. Sourced at the start of a script of a tree's
# .ci folder, before anything else, this file runs that script again as the
# first process of a PID and mount namespace of its own, from the tree's root,
# and waits for it. The kernel ends every process of a PID namespace when its
# first process ends, and that one is killed as soon as the script that was
# started ends, even by SIGKILL, which no trap sees; a mount namespace's
# mounts go with its last process. Temporary files (TMPDIR) go to a file
# system in memory, build/ci/tmp, mounted in that namespace alone, so that
# no half-made root stays behind either. Each part runs in a PID and mount
# namespace of its own in turn (.ci/part.sh), so that a process a part leaves
# running, setsid or not, is found, fails the part and is ended. A run
# stopped by SIGTERM or SIGINT first asks each part's process group to end,
# so that the command's own cleanup runs, and kills it if it has not within
# a minute.
#
# Without root, the namespaces are those of a user namespace of the run's own.

# The namespaces of the run and of each part. unshare makes the mounts of a
# new mount namespace private, which cannot be done where / is no mount point:
# in a root that is a plain folder, such as a test bed of the package check.
# There / keeps its propagation, and what the run mounts reaches no further
# than that root's own namespace.
ci_namespaces=(unshare --pid --fork --kill-child --mount-proc)
mountpoint -q / || ci_namespaces+=(--propagation unchanged)

# Runs the calling script again in namespaces of its own, passing SIGTERM and
# SIGINT on to it, and exits with its status.
ci_run_in_own_namespaces() {
  local namespaces=("${ci_namespaces[@]}")
  [ "$(id -u)" -eq 0 ] || namespaces+=(--user --map-root-user)
  # The process between this script and the run ends when this one does.
  CI_RUN_NAMESPACE=1 setpriv --pdeathsig KILL -- "${namespaces[@]}" -- "$BASH" "$0" "$@" &
  local run=$! status
  # unshare itself lets both signals wait until its child has ended.
  trap 'kill -TERM $(cat "/proc/$run/task/$run/children" 2>/dev/null) 2>/dev/null || true' TERM INT
  while :; do
    status=0
    wait "$run" || status=$?
    kill -0 "$run" 2>/dev/null || exit "$status"
  done
}
if [ "${CI_RUN_NAMESPACE:-}" != 1 ] || [ $$ -ne 1 ]; then
  ci_run_in_own_namespaces "$@"
fi
unset CI_RUN_NAMESPACE

ci_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ci_dir/.."
ci_logs="$PWD/build/ci"
ci_started=$SECONDS
ci_failed=()
ci_times=()
declare -A ci_part_names=() ci_part_starts=() ci_passed=()
mkdir -p "$ci_logs/tmp"
mount -t tmpfs -o mode=1777 ci-tmp "$ci_logs/tmp"
export TMPDIR="$ci_logs/tmp"
# Job control: each part is a process group of its own, which the cleanup can
# signal as a whole.
set -m

# part NAME COMMAND...: starts the command as the part NAME, once a place is
# free.
part() {
  local name=$1
  shift
  while [ "${#ci_part_names[@]}" -ge "${CI_PARTS_AT_ONCE:-3}" ]; do
    ci_wait_for_one
  done
  echo "== $name: started at $(ci_clock): $*"
  "${ci_namespaces[@]}" -- "$BASH" "$ci_dir/part.sh" "$@" \
    </dev/null >"$ci_logs/$name.log" 2>&1 &
  ci_part_names[$!]=$name
  ci_part_starts[$!]=$SECONDS
}

# step NAME COMMAND...: runs the command as the part NAME and waits for it, for
# what later parts need; the parts already started go on meanwhile. Fails
# when that part fails.
step() {
  part "$@"
  local pid=$!
  while [ -n "${ci_part_names[$pid]:-}" ]; do
    ci_wait_for_one
  done
  [ -n "${ci_passed[$1]:-}" ]
}

# Waits for every part started and fails when any part has failed.
wait_for_parts() {
  while [ "${#ci_part_names[@]}" -gt 0 ]; do
    ci_wait_for_one
  done
  echo "== Times:"
  printf '   %s\n' "${ci_times[@]}"
  echo "== Whole run: $(ci_clock)"
  if [ ${#ci_failed[@]} -gt 0 ]; then
    echo "== FAILED: ${ci_failed[*]}" >&2
    return 1
  fi
  echo "== Every part passed"
}

ci_clock() {
  local seconds=$((SECONDS - ci_started))
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

# Waits for the next part to end and reports it.
ci_wait_for_one() {
  local pid status=0
  wait -n -p pid "${!ci_part_names[@]}" || status=$?
  local name=${ci_part_names[$pid]}
  local seconds=$((SECONDS - ci_part_starts[$pid]))
  unset "ci_part_names[$pid]"
  local took="$name: $((seconds / 60)) min $((seconds % 60)) s"
  if [ "$status" -eq 0 ]; then
    ci_passed[$name]=1
    ci_times+=("$took")
    echo "== $name: passed in $((seconds / 60)) min $((seconds % 60)) s (at $(ci_clock))"
    grep -E 'tests passed|tests failed' "$ci_logs/$name.log" | sed 's/^/   /' || true
  else
    ci_times+=("$took, FAILED")
    ci_failed+=("$name")
    echo "== $name: FAILED with status $status in $((seconds / 60)) min $((seconds % 60)) s; its log:" >&2
    cat "$ci_logs/$name.log" >&2
    echo "== end of $name's log" >&2
  fi
}

# Stops the parts still running: their own cleanup first, then by force.
ci_stop_parts() {
  local pid tries
  for pid in "${!ci_part_names[@]}"; do
    echo "== stopping ${ci_part_names[$pid]}" >&2
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${!ci_part_names[@]}"; do
    tries=0
    while kill -0 -- "-$pid" 2>/dev/null && [ $tries -lt 600 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
}
trap ci_stop_parts EXIT
trap 'echo "== interrupted" >&2; exit 130' INT
trap 'echo "== terminated" >&2; exit 143' TERM
