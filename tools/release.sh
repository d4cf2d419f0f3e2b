#!/usr/bin/env bash
# Makes everything a user downloads, in build/release-<version>/, with their
# SHA256SUMS, and prints each one's path and size (docs/packaging.md). A tree
# with changes not committed is refused, unless --allow-uncommitted, for a
# local try: what is built still holds only what is committed.
#
# Usage: tools/release.sh [--allow-uncommitted] [--no-arm64]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/release.sh"
allow_uncommitted=false
arm64=true
for option; do
  case $option in
    --allow-uncommitted) allow_uncommitted=true ;;
    --no-arm64) arm64=false ;;
    *)
      echo "Usage: $0 [--allow-uncommitted] [--no-arm64]" >&2
      exit 1
      ;;
  esac
done

ensure_packages git tar gzip
# An unpacked tarball may lie inside another work tree, whose HEAD is not its.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$root")" ] && ! $allow_uncommitted; then
  changes=$(git -C "$root" status --porcelain)
  if [ -n "$changes" ]; then
    printf '%s\n' "The tree has changes that are not committed:" "$changes" \
      "A release is made of committed sources only. Commit them, or try it" \
      "locally with: $0 --allow-uncommitted" >&2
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
# Each command prints its artifact's path last, the Windows one the
# installer's and then the zip's.
artifacts=("$("$root/tools/sbuild.sh" bookworm | tail -n 1)")
if $arm64; then
  artifacts+=("$("$root/tools/sbuild.sh" --host arm64 bookworm | tail -n 1)")
fi
windows=$("$root/tools/windows.sh" | tail -n 2)
mapfile -t -O "${#artifacts[@]}" artifacts <<<"$windows"
cp "${artifacts[@]}" "$out/"

mapfile -t names < <(cd "$out" && LC_ALL=C ls)
(cd "$out" && sha256sum "${names[@]}" >SHA256SUMS)
echo "Release $version, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')):"
stat -c '%n  %s bytes' "$out/SHA256SUMS" "${names[@]/#/$out/}"
