#!/bin/sh
# Makes the Debian source package of the committed tree (or of an unpacked
# source tarball) in the folder given, build/source/ unless given: the project's source tarball as
# wire-orbit_<version>.orig.tar.gz, the debian/ folder it holds as
# wire-orbit_<version>-<revision>.debian.tar.xz, and the .dsc naming both,
# whose path it prints last. dpkg-source builds from the tarball unpacked,
# so the package holds exactly what the tarball does.
#
# Usage: tools/source_package.sh [FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
changelog="$root/debian/changelog"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
out=$(realpath -m "${1:-$root/build/source}")
mkdir -p "$out"
# Only what an earlier run left there goes.
rm -rf "$out"/wire-orbit_* "$out/wire-orbit-$upstream" "$out/dpkg-source.log"
"$root/tools/source_tarball.py" "$root" "$out/wire-orbit_$upstream.orig.tar.gz" "$upstream"
tar -xzf "$out/wire-orbit_$upstream.orig.tar.gz" -C "$out"
(cd "$out" && dpkg-source --build "wire-orbit-$upstream" >dpkg-source.log 2>&1) || {
  cat "$out/dpkg-source.log" >&2
  exit 1
}
rm -rf "$out/wire-orbit-$upstream"
echo "$out/wire-orbit_$version.dsc"
