# The parts of a CI run: each is one command, run in the background with its
# output in build/ci/<name>.log, at most CI_PARTS_AT_ONCE of them at a time
# (3 unless set: the checks in fresh roots wait mostly on downloads, so a
# third part fits beside two builds on two cores). A part that fails has its
# log shown in full; every part's time is printed as it ends and at the end.
#
# Nothing of a run outlives it: each part runs in PID and mount namespaces of
# its own (.ci/part.sh), held by an unshare that the kernel kills when the
# run's shell ends, even by SIGKILL, which no trap sees; every process of the
# part then ends, and its mounts go with its last process. A run stopped by
# SIGTERM or SIGINT first asks each part's process group to end, so that the
# command's own cleanup runs, and kills it if it has not within a minute.

ci_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ci_dir/.."
# Installing packages, making roots and mounting take the machine's root.
if [ "$(id -u)" -ne 0 ]; then
  echo "CI runs as root; run it with sudo." >&2
  exit 1
fi
# unshare makes every mount of a new mount namespace private, which it cannot
# where / is no mount point: in a chroot. In the machine's own user namespace
# (schroot, sbuild) the parts' mounts would then reach the host's. In a user
# namespace of its own, such as a test bed of the package check, the kernel
# keeps them from every namespace outside it.
ci_namespaces=(unshare --pid --fork --kill-child --mount-proc)
if ! mountpoint -q /; then
  read -r ci_inside ci_outside ci_count </proc/self/uid_map
  if [ "$ci_inside $ci_outside $ci_count" = "0 0 4294967295" ]; then
    echo "/ is no mount point here, and the run's mounts would reach the host's: run CI outside this chroot." >&2
    exit 1
  fi
  ci_namespaces+=(--propagation unchanged)
fi

ci_logs="$PWD/build/ci"
ci_started=$SECONDS
ci_failed=()
ci_times=()
declare -A ci_part_names=() ci_part_starts=() ci_passed=()
mkdir -p "$ci_logs/var-tmp"
chmod 1777 "$ci_logs/var-tmp"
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
  setpriv --pdeathsig KILL -- "${ci_namespaces[@]}" -- "$BASH" "$ci_dir/part.sh" "$ci_logs/var-tmp" "$@" \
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

# minutes SECONDS: the time given, as "M min SS s".
minutes() {
  printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

ci_clock() {
  minutes $((SECONDS - ci_started))
}

# Waits for the next part to end and reports it.
ci_wait_for_one() {
  local pid status=0
  wait -n -p pid "${!ci_part_names[@]}" || status=$?
  local name=${ci_part_names[$pid]}
  local took
  took=$(minutes $((SECONDS - ci_part_starts[$pid])))
  unset "ci_part_names[$pid]"
  if [ "$status" -eq 0 ]; then
    ci_passed[$name]=1
    ci_times+=("$name: $took")
    echo "== $name: passed in $took (at $(ci_clock))"
    grep -E 'tests passed|tests failed' "$ci_logs/$name.log" | sed 's/^/   /' || true
  else
    ci_times+=("$name: $took, FAILED")
    ci_failed+=("$name")
    echo "== $name: FAILED with status $status in $took; its log:" >&2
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
