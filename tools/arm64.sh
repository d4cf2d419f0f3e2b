#!/usr/bin/env bash
# Builds and tests wire.orbit for arm64 (64-bit ARM: Raspberry Pi OS, Debian
# on ARM), all of it here on the build machine, under qemu's user-mode
# emulator. In order, each stage timed:
#
#  1. the arm64 Debian root the program is built against and run in
#     (build/arm64/sysroot, a link to the root in build/roots; made by
#     mmdebstrap once for each release, package list, mirror and cross
#     compiler's version, which needs root);
#  2. the unit tests, cross-built with the sanitizers and run through CTest
#     under qemu;
#  3. the Debian package, wire-orbit_<version>_arm64.deb, cross-built by
#     sbuild (tools/sbuild.sh --host arm64) and checked with lintian;
#  4. the package's dependencies, resolved by apt against Debian's arm64
#     index as a Raspberry Pi would, with nothing installed beforehand;
#  5. the package unpacked into a copy of the root (build/arm64/installed),
#     and the program's own tests run on it from the amd64 test suite:
#     its window, its picture, its messages and its exit statuses.
#
# Exits non-zero when any stage fails. Arguments go to the unit tests' ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/arm64.sh"

ensure_build_depends nocheck
ensure_packages "${ARM64_PACKAGES[@]}" "${GL_DRIVER_PACKAGES[@]}" xvfb libx11-dev googletest libgtest-dev libgmock-dev

# Runs a stage and prints how long it took.
stage() {
  local name=$1
  shift
  echo "== $name"
  local started=$SECONDS
  "$@"
  echo "$name: $((SECONDS - started)) s"
}

unit_tests() {
  (cd "$root" && cmake --preset arm64-test --log-level=WARNING >/dev/null &&
    cmake --build --preset arm64-test -j"$(nproc)" >"$arm64_build/test-build.log" 2>&1) ||
    { cat "$arm64_build/test-build.log" >&2; return 1; }
  (cd "$root" && ctest --preset arm64-test -j"$(nproc)" "$@")
}

# Makes the package and unpacks it into a copy of the root, as dpkg would
# leave its files there: build/arm64/installed. The copy's files are hard
# links to the root's, as the package adds files of its own and changes
# none of the root's.
package() {
  # In a folder of its own, beside CI's own build of the package.
  deb=$(WIRE_ORBIT_DEBS="$arm64_build/debs" "$root/tools/sbuild.sh" --host arm64 bookworm |
    tee "$arm64_build/package.log" | tail -n 1)
  dpkg-deb -f "$deb" Package Version Architecture Depends
  rm -rf --one-file-system "$installed" "$installed.partial"
  cp -al "$arm64_sysroot/." "$installed.partial"
  dpkg-deb -x "$deb" "$installed.partial"
  mv "$installed.partial" "$installed"
}

# apt with a state of its own under build/arm64/apt: Debian's arm64 index
# for the arm64 release, fetched from this machine's mirrors and checked
# against Debian's keyring, and a system with nothing installed. None of the
# machine's own apt configuration, hooks or sources lists is read.
private_apt() {
  APT_CONFIG="$arm64_build/apt/apt.conf" "$@"
}

prepare_private_apt() {
  local state="$arm64_build/apt"
  rm -rf "$state"
  mkdir -p "$state/etc/apt.conf.d" "$state/etc/preferences.d" "$state/etc/sources.list.d" \
    "$state/lists/partial" "$state/cache/archives/partial" "$state/log"
  : >"$state/status"
  cat >"$state/apt.conf" <<EOF
Dir::Etc "$state/etc/";
Dir::Etc::main "apt.conf";
Dir::Etc::parts "apt.conf.d";
Dir::Etc::sourcelist "sources.list";
Dir::Etc::sourceparts "sources.list.d";
Dir::Etc::preferences "preferences";
Dir::Etc::preferencesparts "preferences.d";
Dir::State "$state/";
Dir::State::lists "lists/";
Dir::State::status "$state/status";
Dir::Cache "$state/cache/";
Dir::Log "$state/log/";
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
  debian_sources_list "$ARM64_RELEASE" | sed "s|^deb |deb [signed-by=$DEBIAN_KEYRING] |" \
    >"$state/etc/sources.list"
  private_apt apt-get update -qq
}

# Every dependency resolves, and the packages apt would install bring every
# library the program needs: for each library it names, the package that
# ships it in the arm64 root.
check_dependencies() {
  prepare_private_apt
  local plan
  if ! plan=$(private_apt apt-get install --simulate --no-install-recommends "$deb" 2>&1) ||
    ! grep -q '^Inst wire-orbit ' <<<"$plan"; then
    echo "$plan" >&2
    return 1
  fi
  echo "apt would install $(grep -c '^Inst ' <<<"$plan") packages, wire-orbit among them"
  check_needed_packages "$installed/usr/bin/wire-orbit" "$arm64_sysroot" "$plan"
}

program_tests() {
  (cd "$root" && cmake --preset arm64-program-test --log-level=WARNING >/dev/null &&
    cmake --build --preset arm64-program-test -j"$(nproc)" >"$arm64_build/program-test-build.log" 2>&1) ||
    { cat "$arm64_build/program-test-build.log" >&2; return 1; }
  (cd "$root" && ctest --preset arm64-program-test -j"$(nproc)")
}

# The package, once made, and the copy of the root it is unpacked into.
deb=""
installed="$arm64_build/installed"

started=$SECONDS
stage "arm64 root" make_arm64_sysroot
stage "unit tests under qemu" unit_tests "$@"
stage "package" package
stage "package dependencies" check_dependencies
stage "program tests under qemu" program_tests
echo "arm64: everything passed in $((SECONDS - started)) s"
