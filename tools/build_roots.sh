#!/bin/sh
# Makes, or refreshes when older than a day, the build roots that
# `sbuild --chroot-mode=unshare` takes: a buildd root of each Debian release
# named (bookworm and trixie unless given), for this machine's architecture,
# in ~/.cache/sbuild/RELEASE-ARCH.tar of the builder (tools/lib/build_user.sh),
# where sbuild looks for them. mmdebstrap makes each in a user namespace of
# the builder's. Their sources are the release, its updates and its security
# fixes from this machine's Debian archives. apt-utils is in every root, for
# sbuild's cross builds to arm64.
#
# Usage: tools/build_roots.sh [--force] [RELEASE]...
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/build_user.sh"
force=false
[ "${1:-}" != --force ] || { force=true; shift; }
[ $# -gt 0 ] || set -- bookworm trixie
arch=$(dpkg --print-architecture)
cache="$builder_home/.cache/sbuild"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# mmdebstrap makes the root in TMPDIR, which the root's own users (the
# builder's subordinate ids) must be able to enter.
chown "$builder:" "$work"
chmod 755 "$work"
as_builder "$work" mkdir -p "$cache"
for release; do
  tarball="$cache/$release-$arch.tar"
  if ! $force && [ -n "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    echo "$tarball: less than a day old"
    continue
  fi
  sources=$(bash -c '. "$1/tools/lib/debian_archive.sh" && debian_sources_list "$2"' sh "$root" "$release")
  started=$(date +%s)
  # Renamed into place only once complete, so that sbuild never takes half a root.
  if ! as_builder "$work" mmdebstrap --quiet --mode=unshare --variant=buildd --architectures="$arch" \
    --include=apt-utils --format=tar "$release" "$tarball.part" "$sources" </dev/null ||
    ! as_builder "$work" mv "$tarball.part" "$tarball"; then
    as_builder "$work" rm -f "$tarball.part"
    echo "mmdebstrap could not make the $release root" >&2
    exit 1
  fi
  echo "$tarball: made in $(($(date +%s) - started)) s"
done
