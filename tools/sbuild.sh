#!/bin/sh
# Builds the package of the committed tree's source package with sbuild, as
# the builder, in its root of the Debian release given, and checks both with
# lintian (docs/packaging.md). The .deb's path is printed last.
#
# Usage: [WIRE_ORBIT_DEBS=FOLDER] tools/sbuild.sh [--nocheck] [--host arm64] [RELEASE]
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
  # sbuild gives a cross build the profiles cross and nocheck, and
  # DEB_BUILD_OPTIONS=nocheck.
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
