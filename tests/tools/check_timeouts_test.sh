#!/usr/bin/env bash
# The timeout check, on build folders of its own, which CTest reads as it
# reads a configured build: a test without a TIMEOUT, or with one of 0 (no
# bound, to CTest), fails the check, which names it and its folder; so does
# a folder that lists no test.
source "$(dirname "$0")/fakes.sh"
mkdir -p "$scratch/linux" "$scratch/windows" "$scratch/empty"

# suite FOLDER NAME=TIMEOUT...: the folder's tests, each with the TIMEOUT
# given, or none for an empty one.
suite() {
  local folder=$scratch/$1 test
  shift
  : >"$folder/CTestTestfile.cmake"
  for test in "$@"; do
    echo "add_test(${test%%=*} \"true\")" >>"$folder/CTestTestfile.cmake"
    [ -z "${test#*=}" ] ||
      echo "set_tests_properties(${test%%=*} PROPERTIES TIMEOUT \"${test#*=}\")" >>"$folder/CTestTestfile.cmake"
  done
}

run_check() {
  "$repository/tests/tools/check_timeouts.py" "$@" >"$scratch/out" 2>"$scratch/err"
}

suite linux Unit.one=300 Display.one=600
suite windows geometry_tests=300
check "folders whose every test has a TIMEOUT pass" run_check "$scratch/linux" "$scratch/windows"
check "saying how many tests it read" \
  grep -qx 'Timeouts: every one of 3 tests in 2 build folders has one' "$scratch/out"

# The Windows folder's tests | the miss.
while IFS='|' read -r tests miss; do
  # shellcheck disable=SC2086 # one word a test
  suite windows $tests
  run_check "$scratch/linux" "$scratch/windows" && status=0 || status=$?
  check "$tests: fails the check" [ "$status" -eq 1 ]
  check "$tests: is named as $miss, alone" [ "$(cat "$scratch/out")" = "$scratch/windows: $miss" ]
done <<'CASES'
geometry_tests=300 Harness.crash=|Harness.crash has no TIMEOUT
geometry_tests=0|geometry_tests has no TIMEOUT
CASES

suite empty
run_check "$scratch/linux" "$scratch/empty" && status=0 || status=$?
check "a folder without tests fails the check" [ "$status" -eq 1 ]
check "saying so" grep -q "^No tests in $scratch/empty" "$scratch/err"
finish
