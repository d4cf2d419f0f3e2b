#!/bin/sh
# Builds the Debian package with sbuild in a fresh root of the Debian release
# given (bookworm unless named), from the source package of the committed
# tree (tools/source_package.sh), and checks it and the source package with
# lintian --pedantic. With --host arm64 it cross-builds the arm64 package.
# The package lands in build/debs/RELEASE-ARCH/ (under WIRE_ORBIT_DEBS
# instead of build/debs when set), its path printed last.
#
# sbuild runs as the builder (tools/lib/build_user.sh), with nothing of the
# caller's environment, in the builder's ~/.cache/sbuild/RELEASE-ARCH.tar
# (tools/build_roots.sh).
#
# Usage: tools/sbuild.sh [--host arm64] [RELEASE]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/build_user.sh"
host=$(dpkg --print-architecture)
cross=
if [ "${1:-}" = --host ]; then
  host=${2:?--host needs an architecture}
  cross=--host="$host"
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
if ! as_builder "$work" sbuild --chroot-mode=unshare --dist="$release" $cross --jobs="$(nproc)" \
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
