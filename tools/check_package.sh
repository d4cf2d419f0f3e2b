#!/usr/bin/env bash
# Checks the Debian package where a user meets it: in throwaway minimal roots
# of a Debian release that have never seen the sources, with autopkgtest and
# its unshare backend. The tests are debian/tests (its control file says
# what each checks): the root's isolation from the host; install, remove and
# purge with nothing left behind; the installed program's window, output and
# manual page; the run command from a copy of the tree; and with --tests the
# test command.
#
# Usage: tools/check_package.sh [--release NAME] [--tests] [--test NAME]... [wire-orbit_<version>-<revision>_<arch>.deb]
# --release names the Debian release of the roots (bookworm, trixie, …); the
# default is this machine's. --test runs only the tests named. Without a
# package it makes one with tools/sbuild.sh.
#
# Needs no root. The release's root is made by mmdebstrap in a user namespace
# and kept in build/roots (tools/lib/fresh_root.sh); each test runs in a copy
# of it, brought up to date with the archive (autopkgtest --apt-upgrade), in
# user, mount and PID namespaces of its own, so nothing is mounted
# on the host and no host process is seen. That needs subordinate ids, which
# a user without them is given once; they and the packages it needs are set
# up through sudo when not run as root. Logs and results are kept in
# build/check-package/<release> (<release>-<test>... with --test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/debian_archive.sh"
source "$root/tools/lib/root_cache.sh"
source "$root/tools/lib/subordinate_ids.sh"
source "$root/tools/lib/fresh_root.sh"
source "$root/tools/lib/package_tests.sh"

release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
with_test_command=false
named_tests=()
while [ $# -gt 0 ]; do
  case $1 in
    --release)
      release=${2:?--release needs a Debian release}
      shift 2
      ;;
    --tests)
      with_test_command=true
      shift
      ;;
    --test)
      named_tests+=("${2:?--test needs a test of debian/tests/control}")
      shift 2
      ;;
    *) break ;;
  esac
done
[ -n "$release" ] || { echo "This machine's release has no code name: name one with --release" >&2; exit 1; }
# The name becomes part of paths and of the root's sources list.
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "Not a Debian release's code name: $release" >&2; exit 1; }
selected=$(select_package_tests "$release" "$with_test_command" "${named_tests[@]}")
mapfile -t tests <<<"$selected"

ensure_packages mmdebstrap autopkgtest uidmap passwd debian-archive-keyring
ensure_subordinate_ids

started=$SECONDS
if [ $# -gt 0 ]; then
  package=$(realpath "$1")
else
  package=$("$root/tools/sbuild.sh" | tail -n 1)
fi
[ -f "$package" ] || { echo "No package to check" >&2; exit 1; }

# One check of a release and a choice of tests at a time: its results folder
# is its own. Checks of other tests of the same release may run beside it.
run_name=$release
[ ${#named_tests[@]} -eq 0 ] || run_name="$release-$(IFS=-; echo "${named_tests[*]}")"
work="$root/build/check-package/$run_name"
refuse_links "$work/lock" "$work/tree" "$work/results" "$work/autopkgtest.log"
mkdir -p "$work"
exec 9>"$work/lock"
flock -n 9 || { echo "Another check of $release with the same tests is running here" >&2; exit 1; }
rm -rf "$work/tree" "$work/results"

# The roots the tests run in are unpacked in a scratch folder that the roots'
# own users can reach, with the release's root beside them. Nothing is ever
# mounted on the host. Whatever happens, autopkgtest is stopped (and removes
# the root it was in) before the scratch folder goes.
testbeds=
autopkgtest_pid=
cleanup() {
  if [ -n "$autopkgtest_pid" ]; then
    kill -TERM "$autopkgtest_pid" 2>/dev/null || true
    wait "$autopkgtest_pid" 2>/dev/null || true
  fi
  [ -z "$testbeds" ] || remove_root_tree "$testbeds"
}
trap cleanup EXIT
trap 'echo "Interrupted" >&2; exit 130' INT
trap 'echo "Terminated" >&2; exit 143' TERM
testbeds=$(namespace_scratch "testbeds-$run_name")
fresh_root "$release" "$testbeds/root.tar"

# The tests' source: a copy of this tree (for the commands' tests), its
# control file replaced by one naming the package, so that "@" in a test's
# Depends is the package under test. debian/files marks it built:
# autopkgtest builds nothing and takes the package given.
tree="$work/tree"
mkdir -p "$tree"
tar -C "$root" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$tree" -xf -
name=$(dpkg-deb --field "$package" Package)
printf 'Source: %s\n\nPackage: %s\nArchitecture: %s\n' "$name" "$name" \
  "$(dpkg-deb --field "$package" Architecture)" >"$tree/debian/control"
: >"$tree/debian/files"

echo "Checking $(basename "$package") on $release: ${tests[*]}"
test_names=()
for test in "${tests[@]}"; do
  test_names+=(--test-name "$test")
done
# Run by root, the roots' root users are root's subordinate ids, not root.
runner_path=$PATH
[ "$(id -u)" -ne 0 ] || runner_path="$root/tools/lib/unshare-as-subordinate:$PATH"
# Waited for in the background, so that a signal reaches the cleanup at once.
# Its own temporary files go with the roots.
PATH=$runner_path UNSHARE_TESTBEDS=$testbeds TMPDIR=$testbeds \
  autopkgtest --apt-upgrade --output-dir "$work/results" "${test_names[@]}" "$package" "$tree/" \
  -- unshare --release "$release" --tarball "$testbeds/root.tar" --prefix "$testbeds/root-" \
  </dev/null >"$work/autopkgtest.log" 2>&1 &
autopkgtest_pid=$!
status=0
wait "$autopkgtest_pid" || status=$?
autopkgtest_pid=

# Each test's result, and the time it took with its root's preparation.
log="$work/results/log"
summary="$work/results/summary"
passed=0
for test in "${tests[@]}"; do
  result=$(awk -v test="$test" '$1 == test { $1 = ""; sub(/^ +/, ""); print; exit }' "$summary" 2>/dev/null || true)
  seconds=$(awk -v test="$test" '
    function seconds(clock) { split(clock, part, ":"); return part[1] * 3600 + part[2] * 60 + part[3] }
    $3 == "test" && $4 == test ":" {
      clock = substr($2, 2, 8)
      if (first == "") first = seconds(clock)
      last = seconds(clock)
    }
    END { if (first != "") print last - first }' "$log" 2>/dev/null || true)
  echo "$test: ${result:-not run}${seconds:+ in $seconds s}"
  if [ "$result" = PASS ]; then
    passed=$((passed + 1))
  else
    for output in "$work/results/$test-stdout" "$work/results/$test-stderr"; do
      [ -s "$output" ] || continue
      echo "== ${output##*/}, its end:" >&2
      tail -n 60 "$output" >&2
    done
  fi
done
if [ "$status" -ne 0 ] || [ "$passed" -ne ${#tests[@]} ]; then
  # Status 4 is a test that failed, whose output is above; any other, a
  # failure of autopkgtest itself or of a root, which its log tells.
  if [ "$status" -ne 4 ]; then
    echo "== autopkgtest ended with status $status; the end of its log ($work/autopkgtest.log):" >&2
    tail -n 40 "$work/autopkgtest.log" >&2
  fi
  echo "Package check on $release failed: $passed of ${#tests[@]} tests passed" >&2
  exit 1
fi
echo "Package check on $release passed in $((SECONDS - started)) s: $passed of ${#tests[@]} tests"
