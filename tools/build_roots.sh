#!/usr/bin/env bash
# Makes the buildd roots that `sbuild --chroot-mode=unshare` takes, for this
# machine's architecture, of each Debian release named (bookworm and trixie
# unless named), and prints their paths. A root less than a day old is kept,
# unless --force.
#
# Usage: tools/build_roots.sh [--force] [RELEASE]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/build_user.sh"
source "$root/tools/lib/debian_archive.sh"
source "$root/tools/lib/roots.sh"
force=
if [ "${1:-}" = --force ]; then
  force=force
  shift
fi
[ $# -gt 0 ] || set -- bookworm trixie
# Open to the builder's subordinate ids, mmdebstrap's root among them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chown "$builder:" "$work"
chmod 755 "$work"
for release; do
  root_tarball as_builder "$work" sbuild buildd "$release" "$(dpkg --print-architecture)" $force
done
