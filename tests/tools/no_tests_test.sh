#!/usr/bin/env bash
# A filter that selects no test fails, saying so: every test preset does, on
# a copy of the presets; so does the test command when its filter selects
# nothing in either suite, while one that selects nothing in one suite only
# says so and runs the other. The test command's copy runs in a scratch tree
# with fakes for everything it starts, and a fake CTest whose suites hold the
# tests of two files; every package counts as installed.
source "$(dirname "$0")/fakes.sh"
mkdir -p "$scratch/presets" "$scratch/tree/tools/lib" "$scratch/tree/cmake" "$scratch/tree/build/test" \
  "$scratch/tree/build/windows/test"
cp "$repository/CMakePresets.json" "$scratch/presets/"

presets=$(cd "$scratch/presets" && ctest --list-presets | sed -n 's/^ *"\([^"]*\)".*/\1/p')
check "the test presets are listed" [ -n "$presets" ]
for preset in $presets; do
  (cd "$scratch/presets" && ctest --preset "$preset" -L nosuchlabel) >"$scratch/out" 2>&1 && status=0 || status=$?
  check "ctest --preset $preset -L nosuchlabel fails" [ "$status" -ne 0 ]
  check "saying that no test was found" grep -q "No tests were found" "$scratch/out"
done

cp "$repository/tools/test.sh" "$scratch/tree/tools/"
cp "$repository"/tools/lib/*.sh "$scratch/tree/tools/lib/"
: >"$scratch/tree/cmake/mingw-w64-x86_64.cmake"
printf '#!/bin/sh\necho "%s/wire-orbit.zip"\n' "$scratch" >"$scratch/tree/tools/windows.sh"
chmod +x "$scratch/tree/tools/windows.sh"
fake_all_installed
fake wine 'true'
fake wineserver 'true'
# The older installer the test command makes for the installer's tests.
fake wixl 'true'
printf '#!/bin/sh\n' >"$scratch/tree/tools/lib/stamp_msi.py"
chmod +x "$scratch/tree/tools/lib/stamp_msi.py"
# The libraries' installs are made, empty.
fake cmake 'for argument; do case $argument in -DCMAKE_INSTALL_PREFIX=*) mkdir -p "${argument#*=}" ;; esac; done'
# Each suite's tests are the lines of a file; -R selects them as CTest does,
# -N counts them, and every other run is logged.
fake ctest '
case $PWD in
  */build/windows/test) tests='"$scratch"'/windows-tests ;;
  */build/test) tests='"$scratch"'/linux-tests ;;
  *) echo "ctest in $PWD" >&2 && exit 1 ;;
esac
pattern=.
while [ $# -gt 0 ]; do
  case $1 in
    -R) pattern=$2 && shift ;;
    -N) listing=yes ;;
    --no-tests=error) no_tests=error ;;
  esac
  shift
done
count=$(grep -cE "$pattern" "$tests")
if [ -n "${listing:-}" ]; then
  echo "Total Tests: $count"
  exit 0
fi
echo "${tests##*/}" >>'"$scratch"'/ran
if [ "$count" -eq 0 ]; then
  echo "No tests were found!!!"
  [ "${no_tests:-}" != error ] || exit 8
fi'
printf '%s\n' PolygonTest.KeepsItsCorners SceneTest.DrawsTheFrame >"$scratch/linux-tests"
printf '%s\n' geometry_tests render_test >"$scratch/windows-tests"

# The test command's arguments | its status | a line of its output | the
# suites it ran.
while IFS='|' read -r arguments expected line suites; do
  : >"$scratch/ran"
  # shellcheck disable=SC2086 # one word an argument
  env -u DISPLAY "$scratch/tree/tools/test.sh" $arguments >"$scratch/out" 2>&1 && status=0 || status=$?
  check "tools/test.sh $arguments: exits $expected" [ "$status" -eq "$expected" ]
  check "tools/test.sh $arguments: says: $line" grep -qxF "$line" "$scratch/out"
  check "tools/test.sh $arguments: runs ${suites:-no suite}" [ "$(tr '\n' ' ' <"$scratch/ran")" = "$suites" ]
  [ "$status" -eq "$expected" ] || cat "$scratch/out"
done <<'CASES'
-R Polygon|0|No test of this suite matches -R Polygon|linux-tests 
-R geometry_tests|0|No test of this suite matches -R geometry_tests|windows-tests 
-R NoSuchTestAnywhere|1|No test of either suite matches -R NoSuchTestAnywhere|
|0|Windows, under wine:|linux-tests windows-tests 
CASES

: >"$scratch/windows-tests"
rm -f "$scratch/ran"
env -u DISPLAY "$scratch/tree/tools/test.sh" >"$scratch/out" 2>&1 && status=0 || status=$?
check "without a filter, a suite without tests fails the test command" [ "$status" -ne 0 ]
check "saying that no test was found" grep -q "No tests were found" "$scratch/out"
finish
