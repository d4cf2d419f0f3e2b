#!/usr/bin/env bash
# Builds the program two ways besides the test command's GCC build, and
# checks each (docs/building.md says more):
#   clang   The Linux test build with Clang (preset test-clang), unit tests.
#   shared  A release build with -DBUILD_SHARED_LIBS=ON, in build/shared-libs,
#           installed and started on an X server of its own: it must need no
#           library of ours, print that it uses vertex buffer objects, and
#           show the model.
# Usage: tools/check_builds.sh [clang] [shared]   (both when none is named)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/picture.sh"

[ $# -gt 0 ] || set -- clang shared
for check; do
  if [[ $check != @(clang|shared) ]]; then
    echo "Unknown check: $check (clang or shared)" >&2
    exit 2
  fi
done

scratch=""
cleanup() {
  stop_xvfb
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT
# Presets are looked up in the folder CMake starts in.
cd "$root"

check_clang() {
  ensure_build_depends
  ensure_packages "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
  echo "== Clang: $(clang++ --version | head -n 1)"
  cmake --preset test-clang --log-level=WARNING
  cmake --build --preset test-clang -j"$(nproc)"
  ctest --preset test-clang -j"$(nproc)" -L unit
}

check_shared() {
  ensure_build_depends nocheck
  ensure_packages "${GL_DRIVER_PACKAGES[@]}" xvfb imagemagick
  echo "== Shared-library configuration, installed and started"
  local build="$root/build/shared-libs"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON --log-level=WARNING
  cmake --build "$build" -j"$(nproc)"
  scratch=$(mktemp -d "$root/build/shared-libs-check.XXXXXX")
  cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
  local program="$scratch/prefix/bin/wire-orbit"

  # No library of ours: with no search path, which would point into the
  # build tree, one that the build made and did not install is not found.
  local dynamic libraries
  dynamic=$(readelf -d "$program")
  libraries=$(env -u LD_LIBRARY_PATH ldd "$program")
  if grep -E '\((RPATH|RUNPATH)\)' >&2 <<<"$dynamic"; then
    echo "The installed program has a library search path" >&2
    return 1
  fi
  if grep 'not found' >&2 <<<"$libraries"; then
    echo "The installed program needs a library that is not installed" >&2
    return 1
  fi
  echo "Needs: $(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dynamic" | tr '\n' ' ')"

  start_xvfb 640x480
  env -u LD_LIBRARY_PATH "$program" -geometry 640x480+0+0 >"$scratch/stdout" 2>"$scratch/stderr" &
  local pid=$! drawn=true
  # A window still black (a machine under load) is looked at again.
  wait_for_drawn_picture "$pid" "$scratch/screen.png" import -window root || drawn=false
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! $drawn || [ "$(cat "$scratch/stdout")" != "using vertex buffer objects" ] || [ -s "$scratch/stderr" ]; then
    echo "The installed program printed:" >&2
    cat "$scratch/stdout" "$scratch/stderr" >&2
    return 1
  fi
  echo "Printed: $(cat "$scratch/stdout")"
  check_picture "$scratch/screen.png" "Window"
}

for check; do
  started=$(date +%s)
  "check_$check"
  echo "== $check: passed in $(($(date +%s) - started)) s"
done
