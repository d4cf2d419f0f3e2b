#!/usr/bin/env bash
# Builds the program two ways besides the test command's GCC build, and
# checks each:
#
#   clang   The Linux test build (sanitizers, warnings as errors) with Clang,
#           preset test-clang in build/test-clang, and its unit tests.
#   shared  A release build configured with -DBUILD_SHARED_LIBS=ON, as RPM
#           distributions' %cmake macro does, in build/shared-libs, installed
#           to a new prefix and started from there on a virtual X server of
#           its own: it must need no library of ours, print that it uses
#           vertex buffer objects, and show the model.
#
# Usage: tools/check_builds.sh [clang] [shared]   (both when none is named)
# Exits non-zero when a build or a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/picture.sh"

checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(clang shared)
for check in "${checks[@]}"; do
  case $check in
    clang | shared) ;;
    *)
      echo "Unknown check: $check (clang or shared)" >&2
      exit 2
      ;;
  esac
done

scratch=""
cleanup() {
  stop_xvfb
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT

check_clang() {
  ensure_build_depends
  ensure_packages "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
  echo "== Clang: $(clang++ --version | head -n 1)"
  # Presets are looked up in the folder CMake starts in.
  (cd "$root" && cmake --preset test-clang --log-level=WARNING && cmake --build --preset test-clang -j"$(nproc)")
  (cd "$root/build/test-clang" && ctest --output-on-failure -j"$(nproc)" -L unit)
}

# The names of the shared libraries that `build` made.
built_libraries() {
  find "$1" -name '*.so*' \( -type f -o -type l \) -printf '%f\n' | sort -u
}

check_shared() {
  ensure_build_depends nocheck
  ensure_packages "${GL_DRIVER_PACKAGES[@]}" xvfb imagemagick
  echo "== Shared-library configuration, installed and started"
  local build="$root/build/shared-libs"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON --log-level=WARNING
  cmake --build "$build" -j"$(nproc)"
  scratch=$(mktemp -d "$root/build/shared-libs-check.XXXXXX")
  local prefix="$scratch/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  local program="$prefix/bin/wire-orbit"

  # No library of ours: none that the program needs was built here, and it
  # has no search path (which would point into the build tree).
  local needed ours failed=0
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  ours=$(built_libraries "$build")
  for library in $needed; do
    if grep -qxF "$library" <<<"$ours"; then
      echo "The installed program needs $library, a library of this build that is not installed" >&2
      failed=1
    fi
  done
  if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)' >&2; then
    echo "The installed program has a library search path" >&2
    failed=1
  fi
  if env -u LD_LIBRARY_PATH ldd "$program" | grep 'not found' >&2; then
    failed=1
  fi
  [ $failed -eq 0 ] || return 1
  echo "Needs: $(tr '\n' ' ' <<<"$needed")"

  start_xvfb 640x480
  env -u LD_LIBRARY_PATH "$program" -geometry 640x480+0+0 >"$scratch/stdout" 2>"$scratch/stderr" &
  local pid=$!
  # A window still black (a machine under load) is looked at again.
  if ! wait_for_drawn_picture "$pid" "$scratch/screen.png" import -window root; then
    if kill "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
    else
      local status=0
      wait "$pid" || status=$?
      echo "The installed program ended early with status $status:" >&2
      cat "$scratch/stderr" >&2
    fi
    return 1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  if [ "$(cat "$scratch/stdout")" != "using vertex buffer objects" ] || [ -s "$scratch/stderr" ]; then
    echo "Unexpected output from the installed program:" >&2
    cat "$scratch/stdout" "$scratch/stderr" >&2
    return 1
  fi
  echo "Printed: $(cat "$scratch/stdout")"
  check_picture "$scratch/screen.png" "Window"
}

for check in "${checks[@]}"; do
  started=$(date +%s)
  "check_$check"
  echo "== $check: passed in $(($(date +%s) - started)) s"
done
