#!/usr/bin/env bash
# Fuzzes the two parsers of what the OpenGL driver reports, its version
# string and its extension string. Builds their fuzz targets with Clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz preset,
# in build/fuzz), then runs each for a fixed number of inputs, 200000 unless
# the first argument says otherwise, starting from the real driver strings in
# tests/glext/fuzz/corpus. Prints each target's runs, time and coverage; exits
# non-zero when a target fails, with the input that failed it kept in
# build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

runs=${1:-200000}
fuzz="$root/build/fuzz"

ensure_build_depends nocheck
ensure_packages "${CLANG_PACKAGES[@]}"
mkdir -p "$fuzz"
if ! (cd "$root" && cmake --preset fuzz --log-level=WARNING && cmake --build --preset fuzz -j"$(nproc)") \
  >"$fuzz/build.log" 2>&1; then
  cat "$fuzz/build.log" >&2
  exit 1
fi

status=0
for target in version_string extension_query; do
  # Inputs found on the way go to a folder of this run's own, so that every
  # run starts from the committed seeds alone.
  found="$fuzz/found/$target"
  log="$fuzz/$target.log"
  rm -rf "$found"
  mkdir -p "$found" "$fuzz/artifacts"
  start=$SECONDS
  if "$fuzz/tests/glext/fuzz/${target}_fuzz" -runs="$runs" -artifact_prefix="$fuzz/artifacts/$target-" \
    "$found" "$root/tests/glext/fuzz/corpus/$target" >"$log" 2>&1; then
    outcome=passed
  else
    outcome=FAILED
    status=1
    tail -n 40 "$log" >&2
  fi
  # libFuzzer's last status line: "#200000 DONE cov: 27 ft: 51 corp: ...".
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  echo "$target: $outcome, $runs runs in $((SECONDS - start)) s, ${coverage:-no coverage reported}"
done
exit "$status"
