#!/bin/sh
# Makes, or refreshes when older than a day, the build roots that
# `sbuild --chroot-mode=unshare` takes: a buildd root of each Debian release
# named (bookworm and trixie unless given), for this machine's architecture,
# in ~/.cache/sbuild/RELEASE-ARCH.tar, where sbuild looks for them. Run as
# the user who builds, who needs subordinate ids (tools/ci_user.sh gives
# them): mmdebstrap makes each root in a user namespace of that user's.
# apt-utils is in every root, for sbuild's cross builds to arm64.
#
# Usage: tools/build_roots.sh [--force] [RELEASE]...
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
force=false
[ "${1:-}" != --force ] || { force=true; shift; }
[ $# -gt 0 ] || set -- bookworm trixie
if [ "$(id -u)" -eq 0 ]; then
  echo "Run this as the user who builds, not as root" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
cache="$HOME/.cache/sbuild"
mkdir -p "$cache"
for release; do
  tarball="$cache/$release-$arch.tar"
  if ! $force && [ -n "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    echo "$tarball: less than a day old"
    continue
  fi
  sources=$(bash -c '. "$1/tools/lib/debian_archive.sh" && debian_sources_list "$2"' sh "$root" "$release")
  # Renamed into place only once complete, so that sbuild never takes half a root.
  part=$(mktemp "$tarball.XXXXXX")
  started=$(date +%s)
  if ! mmdebstrap --quiet --mode=unshare --variant=buildd --architectures="$arch" --include=apt-utils \
    --format=tar "$release" "$part" "$sources" </dev/null; then
    rm -f "$part"
    echo "mmdebstrap could not make the $release root" >&2
    exit 1
  fi
  chmod 644 "$part"
  mv "$part" "$tarball"
  echo "$tarball: made in $(($(date +%s) - started)) s"
done
