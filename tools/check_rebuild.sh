#!/bin/sh
# Builds the package given again, as tools/sbuild.sh built it, and fails
# unless the two are the same bytes. The rebuild comes from a clone of this
# tree's commit at another path, with git settings of the clone's own that
# change what git archive gives; it is started from /, with
# DEB_BUILD_OPTIONS, DEB_CXXFLAGS_APPEND and DEB_LDFLAGS_MAINT_APPEND in the
# caller's environment; and it is built with the nocheck profile, which must
# not change what the package holds.
#
# Usage: tools/check_rebuild.sh RELEASE wire-orbit_<version>_<arch>.deb
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "Usage: $0 RELEASE DEB" >&2; exit 2; }
release=$1 deb=$2
arch=$(dpkg-deb --field "$deb" Architecture)
host=
[ "$arch" = "$(dpkg --print-architecture)" ] || host="--host $arch"
clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
git clone -q --no-checkout "$root" "$clone/wire-orbit"
git -C "$clone/wire-orbit" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
# Set once checked out, as a user might later: the scripts stay runnable,
# and git status stays clean.
git -C "$clone/wire-orbit" config core.autocrlf true
echo "README.md export-ignore" >"$clone/wire-orbit/.git/info/attributes"

started=$(date +%s)
if ! (cd / && DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-O0 DEB_LDFLAGS_MAINT_APPEND=-Wl,-s \
  "$clone/wire-orbit/tools/sbuild.sh" --nocheck $host "$release" >"$clone/sbuild.out"); then
  cat "$clone/sbuild.out" >&2
  exit 1
fi
rebuilt=$(tail -n 1 "$clone/sbuild.out")
if ! cmp -s "$deb" "$rebuilt"; then
  echo "$(basename "$deb"): the rebuild is missing or differs ($(($(date +%s) - started)) s):" >&2
  diffoscope "$deb" "$rebuilt" | head -n 80 >&2 || true
  exit 1
fi
echo "$(basename "$deb"): the rebuild is the same bytes ($(($(date +%s) - started)) s)"
