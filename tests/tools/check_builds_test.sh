#!/usr/bin/env bash
# The Clang build check runs from any folder: CMake and CTest read presets
# only from the folder they start in, as the fakes here do. A copy of the command
# runs in a scratch tree, started from another folder; every package counts
# as installed.
source "$(dirname "$0")/fakes.sh"
mkdir -p "$scratch/tree/tools/lib" "$scratch/elsewhere"
cp "$repository/tools/check_builds.sh" "$scratch/tree/tools/"
cp "$repository"/tools/lib/*.sh "$scratch/tree/tools/lib/"
cp "$repository/CMakePresets.json" "$scratch/tree/"

fake_all_installed
fake clang++ 'echo "Debian clang version 14.0.6"'
reads_presets='
if [[ " $* " == *" --preset "* ]] && [ ! -e CMakePresets.json ]; then
  echo "CMake Error: Could not read presets from $PWD" >&2
  exit 1
fi'
fake cmake "$reads_presets"'
[ "$*" != "--preset test-clang --log-level=WARNING" ] || mkdir -p build/test-clang'
fake ctest "$reads_presets"'
echo "100% tests passed, 0 tests failed out of 1"'

(cd "$scratch/elsewhere" && "$scratch/tree/tools/check_builds.sh" clang) >"$scratch/out" 2>&1 &&
  status=0 || status=$?
check "the Clang check passes when started from another folder" [ "$status" -eq 0 ]
check "with its unit tests run" grep -q "100% tests passed" "$scratch/out"
[ "$status" -eq 0 ] || cat "$scratch/out"
finish
