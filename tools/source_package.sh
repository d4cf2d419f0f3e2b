#!/usr/bin/env bash
# Makes the Debian source package of the committed tree, or of an unpacked
# source tarball, in the folder given (build/source/ unless given), and
# prints the .dsc's path last (docs/packaging.md).
#
# Usage: tools/source_package.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/release.sh"
# The changelog's date, whatever the caller's: the package's files keep it.
unset SOURCE_DATE_EPOCH
export_source_date_epoch
version=$(release_version)
out=$(realpath -m "${1:-$root/build/source}")
mkdir -p "$out"
# Only what an earlier run left there goes.
rm -rf "$out"/wire-orbit_* "$out/wire-orbit-$version" "$out/dpkg-source.log"
"$root/tools/source_tarball.py" "$root" "$out/wire-orbit_$version.orig.tar.gz" "$version"
# Built from the tarball unpacked, the package holds exactly what it does.
tar -xzf "$out/wire-orbit_$version.orig.tar.gz" -C "$out"
if ! (cd "$out" && dpkg-source --build "wire-orbit-$version" >dpkg-source.log 2>&1); then
  cat "$out/dpkg-source.log" >&2
  exit 1
fi
rm -rf "$out/wire-orbit-$version"
echo "$out"/wire-orbit_*.dsc
