#!/usr/bin/env bash
# Makes everything a user downloads, in build/release-<version>/:
#   wire-orbit-<version>.tar.gz                  the source tarball
#   wire-orbit_<version>-<revision>_amd64.deb    the Debian package for amd64
#   wire-orbit_<version>-<revision>_arm64.deb    and for arm64
#   wire-orbit-<version>-windows-x86_64.zip      the Windows program
#   SHA256SUMS                                   the sums of all of them
# and prints each one's path and size. Every time in them is
# SOURCE_DATE_EPOCH, the date of the changelog's newest entry.
#
# The tarball is the committed tree (tools/source_tarball.py), or, in an
# unpacked source tarball, its files, packed to the same bytes; so a
# download is checked by unpacking its tarball, running this command there
# and comparing the SHA256SUMS. A tree with changes not committed is
# refused. The packages are built from that tarball by sbuild in a fresh
# Debian 12 root (tools/sbuild.sh), whose roots tools/build_roots.sh makes
# or refreshes first.
#
# Usage: tools/release.sh [--allow-uncommitted] [--no-arm64]
#   --allow-uncommitted  build a tree with changes not committed, for a local
#                        try: the tarball and the packages still hold only
#                        what is committed
#   --no-arm64           leave the arm64 package out
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/release.sh"

usage() {
  echo "Usage: $0 [--allow-uncommitted] [--no-arm64]" >&2
  exit 1
}

allow_uncommitted=false
arm64=true
while [ $# -gt 0 ]; do
  case $1 in
    --allow-uncommitted) allow_uncommitted=true ;;
    --no-arm64) arm64=false ;;
    *) usage ;;
  esac
  shift
done

ensure_packages git tar gzip
# An unpacked tarball may lie inside another work tree, whose HEAD is not its.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$root")" ] && ! $allow_uncommitted; then
  changes=$(git -C "$root" status --porcelain)
  if [ -n "$changes" ]; then
    echo "The tree has changes that are not committed:" >&2
    echo "$changes" >&2
    echo "A release is made of committed sources only. Commit them, or try it" >&2
    echo "locally with: $0 --allow-uncommitted" >&2
    exit 1
  fi
fi
export_source_date_epoch
version=$(release_version)
out="$root/build/release-$version"
rm -rf "$out"
mkdir -p "$out"

"$root/tools/source_tarball.py" "$root" "$out/wire-orbit-$version.tar.gz" "$version"
"$root/tools/build_roots.sh" bookworm
# Each command prints its artifact's path last.
artifacts=("$("$root/tools/sbuild.sh" bookworm | tail -n 1)")
if $arm64; then
  artifacts+=("$("$root/tools/sbuild.sh" --host arm64 bookworm | tail -n 1)")
fi
artifacts+=("$("$root/tools/windows.sh" | tail -n 1)")
cp "${artifacts[@]}" "$out/"

names=$(cd "$out" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
(cd "$out" && xargs sha256sum <<<"$names" >SHA256SUMS)
echo "Release $version, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')):"
(cd "$out" && LC_ALL=C ls SHA256SUMS $names | while read -r name; do
  printf '%s  %s bytes\n' "$out/$name" "$(stat -c %s "$name")"
done)
