#!/bin/sh
# Builds the Debian package of the committed tree (tools/source_package.sh)
# with sbuild as the builder (tools/lib/build_user.sh), in its fresh root of
# the release given (tools/build_roots.sh), and checks the package and its
# source with lintian --pedantic. --host arm64 cross-builds; --nocheck builds
# without the tests. The .deb lands in build/debs/RELEASE-ARCH/ (under
# WIRE_ORBIT_DEBS instead of build/debs when set), its path printed last.
#
# Usage: tools/sbuild.sh [--nocheck] [--host arm64] [RELEASE]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/build_user.sh"
nocheck=
options=
if [ "${1:-}" = --nocheck ]; then
  nocheck=DEB_BUILD_OPTIONS=nocheck
  options=--profiles=nocheck
  shift
fi
host=$(dpkg --print-architecture)
if [ "${1:-}" = --host ]; then
  host=${2:?--host needs an architecture}
  # A cross build is a nocheck one already: sbuild gives it the cross and
  # nocheck profiles and DEB_BUILD_OPTIONS=nocheck.
  options=--host="$host"
  shift 2
fi
release=${1:-bookworm}
out="${WIRE_ORBIT_DEBS:-$root/build/debs}/$release-$host"
rm -rf "$out"
mkdir -p "$out"
# The builder works in a folder of its own, which nothing else can write.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dsc=$("$root/tools/source_package.sh" "$work/source")
chown -R "$builder:" "$work"

started=$(date +%s)
if ! as_builder "$work" env $nocheck sbuild --chroot-mode=unshare --dist="$release" $options --jobs="$(nproc)" \
  --no-run-lintian --no-run-piuparts --no-run-autopkgtest --nolog --build-dir="$work" "$dsc" \
  >"$out/sbuild.log" 2>&1; then
  tail -n 40 "$out/sbuild.log" >&2
  echo "sbuild failed; its log: $out/sbuild.log" >&2
  exit 1
fi
echo "sbuild: $release, $host, in $(($(date +%s) - started)) s"
cp "$work"/wire-orbit_*_"$host".deb "$work"/wire-orbit_*_"$host".buildinfo "$out/"
# lintian keeps its scratch files in TMPDIR, which goes with the build.
if ! as_builder "$work" lintian --pedantic --info --fail-on warning,info,pedantic \
  "$dsc" "$work"/wire-orbit_*_"$host".deb >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log" >&2
  echo "lintian found something; its log: $out/lintian.log" >&2
  exit 1
fi
findings=$(cat "$out/lintian.log")
echo "lintian --pedantic: ${findings:-no findings}"
ls "$out"/wire-orbit_*_"$host".deb
