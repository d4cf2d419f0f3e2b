# Shared by the package check: which of the autopkgtest tests in
# debian/tests a run takes. Every test of the control file runs on every
# release, but for those that debian/tests/left-out names for it and the
# test command, which runs only when asked for.

PACKAGE_TESTS_DIR="$root/debian/tests"
# The test that runs the whole test command, only with --tests.
TEST_COMMAND_TEST=test-command

# Prints the name of every test of the control file given, in its order.
control_tests() {
  awk 'tolower($1) == "tests:" {
    for (i = 2; i <= NF; i++) { gsub(",", "", $i); if ($i != "") print $i }
  }' "$1"
}

# Prints the tests that the left-out file given names for the release given.
left_out_tests() {
  awk -F: -v release="$2" '$1 == release {
    n = split($2, names, /[ ,]+/)
    for (i = 1; i <= n; i++) if (names[i] != "") print names[i]
  }' "$1"
}

# select_package_tests RELEASE WITH_TEST_COMMAND [NAME...]: prints the tests
# to run on the release, one a line: the names given, or without any, every
# test of the control file but those left out and, unless WITH_TEST_COMMAND
# is true, the test command. Fails, saying why, on a name that is no test of
# the control file (left out or asked for), on a test asked for that the
# release cannot run, and when no test is left.
select_package_tests() {
  local release=$1 with_test_command=$2
  shift 2
  local control="$PACKAGE_TESTS_DIR/control" left_out="$PACKAGE_TESTS_DIR/left-out"
  local all skipped name
  mapfile -t all < <(control_tests "$control")
  mapfile -t skipped < <(left_out_tests "$left_out" "$release")
  for name in "${skipped[@]}" "$@"; do
    if ! printf '%s\n' "${all[@]}" | grep -qxF -- "$name"; then
      echo "No test named $name in $control" >&2
      return 1
    fi
  done
  local chosen=()
  if [ $# -gt 0 ]; then
    for name in "$@"; do
      if printf '%s\n' "${skipped[@]}" | grep -qxF -- "$name"; then
        echo "$left_out leaves $name out on $release" >&2
        return 1
      fi
    done
    chosen=("$@")
  else
    for name in "${all[@]}"; do
      printf '%s\n' "${skipped[@]}" | grep -qxF -- "$name" && continue
      [ "$name" != "$TEST_COMMAND_TEST" ] || [ "$with_test_command" = true ] || continue
      chosen+=("$name")
    done
  fi
  if [ ${#chosen[@]} -eq 0 ]; then
    echo "No test of $control to run on $release" >&2
    return 1
  fi
  printf '%s\n' "${chosen[@]}"
}
