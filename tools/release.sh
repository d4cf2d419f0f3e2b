#!/usr/bin/env bash
# Makes everything a user downloads, in build/release-<version>/:
#   wire-orbit-<version>.tar.gz                  the source tarball
#   wire-orbit_<version>-<revision>_amd64.deb    the Debian package for amd64
#   wire-orbit_<version>-<revision>_arm64.deb    and for arm64
#   wire-orbit-<version>-windows-x86_64.msi      the Windows installer
#   wire-orbit-<version>-windows-x86_64.zip      the same, to use uninstalled
#   SHA256SUMS                                   the sums of all of them
# and prints each one's path and size. The same sources make the same bytes
# on any Debian 12 amd64 machine, at any time and in any folder: every time
# in them is SOURCE_DATE_EPOCH, the date of the changelog's newest entry
# unless the environment sets it (tools/lib/release.sh).
#
# In a git work tree the tarball is git archive of HEAD, and a tree with
# changes not committed is refused. In an unpacked source tarball it is
# packed from the tree's files the same way, to the same bytes; so a
# download is checked by unpacking its tarball, running this command there
# and comparing the SHA256SUMS.
#
# Usage: tools/release.sh [--allow-uncommitted] [--no-arm64]
#   --allow-uncommitted  build a tree with changes not committed, for a local
#                        try: the tarball still holds only what is committed
#   --no-arm64           leave the arm64 package out
# Needs an amd64 Debian 12 machine, and root the first time, for the arm64
# root (tools/package.sh --arch arm64); installs what else it needs.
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

# Fails, naming them, when the git work tree has changes not committed or
# files that are neither committed nor ignored.
require_committed_tree() {
  local changes
  changes=$(git -C "$root" status --porcelain)
  [ -z "$changes" ] && return 0
  echo "The tree has changes that are not committed:" >&2
  echo "$changes" >&2
  echo "A release is made of committed sources only. Commit them, or try it" >&2
  echo "locally with: $0 --allow-uncommitted" >&2
  return 1
}

# Runs a command with its output in the log given, shown when it fails.
run_logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "${1#"$root"/} failed" >&2
    return 1
  fi
}

# Prints the path that the log given names on its last line matching the
# sed pattern given (whose \1 is the path); fails when there is none.
path_in_log() {
  local log=$1 pattern=$2 path
  path=$(sed -n "s/$pattern/\1/p" "$log" | tail -n 1)
  if [ ! -f "$path" ]; then
    echo "$log names no artifact (looked for: $pattern)" >&2
    return 1
  fi
  echo "$path"
}

ensure_packages git tar gzip
# An unpacked tarball may lie inside another work tree, whose HEAD is not its.
committed=false
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$root")" ]; then
  committed=true
  $allow_uncommitted || require_committed_tree
fi
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
if [ "$(dpkg --print-architecture)" != amd64 ]; then
  echo "A release is made on amd64, which builds the amd64 package natively" >&2
  exit 1
fi
export_source_date_epoch
version=$(release_version)
out="$root/build/release-$version"
logs="$out.logs"
rm -rf "$out" "$logs"
mkdir -p "$out" "$logs"

tarball="$out/wire-orbit-$version.tar.gz"
if $committed; then
  pack_committed_tree "$root" "$tarball" "$version"
else
  pack_source_tree "$root" "$tarball" "$version"
fi

run_logged "$logs/amd64.log" "$root/tools/package.sh"
cp "$(path_in_log "$logs/amd64.log" '^Debian package: \(.*\)')" "$out/"
if $arm64; then
  run_logged "$logs/arm64.log" "$root/tools/package.sh" --arch arm64
  cp "$(path_in_log "$logs/arm64.log" '^Debian package: \(.*\)')" "$out/"
fi
run_logged "$logs/windows.log" "$root/tools/windows.sh"
cp "$(path_in_log "$logs/windows.log" '^\(.*\.msi\)$')" "$(path_in_log "$logs/windows.log" '^\(.*\.zip\)$')" "$out/"

artifacts=$(cd "$out" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
(cd "$out" && xargs sha256sum <<<"$artifacts" >SHA256SUMS)
echo "Release $version, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')):"
(cd "$out" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | while read -r name; do
  printf '%s  %s bytes\n' "$out/$name" "$(stat -c %s "$name")"
done)
