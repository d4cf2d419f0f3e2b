#!/usr/bin/env bash
# The package check runs every test of debian/tests/control on a release
# but those left out for it and, unless asked for, the test command; a name
# that is no test, or a test asked for that the release cannot run, stops it.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
source "$repository/tools/lib/package_tests.sh"

mkdir -p "$PACKAGE_TESTS_DIR"
cat >"$PACKAGE_TESTS_DIR/control" <<'CONTROL'
# A comment naming Tests: nothing
Tests: isolation
Depends:

Tests: program, manual
Depends: @

tests: run-command test-command
Depends:

Tests: desktops
Depends: @, weston
CONTROL
cat >"$PACKAGE_TESTS_DIR/left-out" <<'LEFT'
# bookworm: isolation
bookworm: desktops, manual
sid:
LEFT
selected() {
  select_package_tests "$@" 2>"$scratch/err" | paste -sd ' '
}

check "every test of the control file, in its order, but the test command" \
  [ "$(selected trixie false)" = "isolation program manual run-command desktops" ]
check "with the test command when asked for" \
  [ "$(selected trixie true)" = "isolation program manual run-command test-command desktops" ]
check "without the tests left out for the release" \
  [ "$(selected bookworm true)" = "isolation program run-command test-command" ]
check "a release with an empty line leaves nothing out" \
  [ "$(selected sid false)" = "isolation program manual run-command desktops" ]
check "the tests named alone, the test command too" [ "$(selected trixie false test-command manual)" = "test-command manual" ]

fails() {
  local pattern=$1
  shift
  ! select_package_tests "$@" >/dev/null 2>"$scratch/err" && grep -q "$pattern" "$scratch/err"
}
check "a name that is no test fails, saying so" fails "No test named dektops" trixie false dektops
check "as does a test asked for that the release leaves out" fails "leaves desktops out on bookworm" \
  bookworm false desktops
echo "bookworm: desktop" >>"$PACKAGE_TESTS_DIR/left-out"
check "and a left-out name that is no test" fails "No test named desktop" bookworm false
sed -i '$d' "$PACKAGE_TESTS_DIR/left-out"

printf 'Tests: test-command\nDepends:\n' >"$PACKAGE_TESTS_DIR/control"
check "a run left with no test fails" fails "No test of .* to run on trixie" trixie false
finish
