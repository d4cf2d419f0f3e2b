#!/usr/bin/env bash
# The build roots, with a fake mmdebstrap: a buildd root of each release
# named (bookworm and trixie unless named) where sbuild looks for it, kept
# while less than a day old unless --force; a root that could not be made
# leaves the one before it as it was, and nothing half made.
source "$(dirname "$0")/fakes.sh"
fake_builder
fake_mmdebstrap
fake dpkg 'echo amd64'
cache="$scratch/home/.cache/sbuild"

build_roots() {
  rm -f "$scratch/mmdebstrap.seen"
  WIRE_ORBIT_BUILD_USER=builder "$repository/tools/build_roots.sh" "$@" >"$scratch/out" 2>&1
}

build_roots && made=true || made=false
check "the roots are made" $made
check "bookworm's and trixie's, in sbuild's cache" [ "$(ls "$cache" | paste -sd' ')" = "bookworm-amd64.tar trixie-amd64.tar" ]
check "each a buildd root with apt-utils, from the machine's Debian archive" grep -q \
  -- "--mode=unshare --variant=buildd --architectures=amd64 --include=apt-utils --format=tar trixie .*deb http://mirror.example.org/debian/ trixie main" \
  "$scratch/mmdebstrap.seen"
touch -d '23 hours ago' "$cache/bookworm-amd64.tar"
build_roots bookworm
check "a root less than a day old is kept" [ ! -e "$scratch/mmdebstrap.seen" ]
touch -d '25 hours ago' "$cache/trixie-amd64.tar"
build_roots trixie
check "an older one is made again" grep -q " trixie " "$scratch/mmdebstrap.seen"

# The fault: each fails the command, leaving the root before it as it was
# and nothing half made.
fake mv '[ "$(cat "'"$scratch"'/fault")" != "the copy cannot be renamed" ] || exit 1
exec /bin/mv "$@"'
while read -r fault; do
  echo "$fault" >"$scratch/fault"
  build_roots --force bookworm && failed=false || failed=true
  check "with --force a fresh root is made again; when $fault, the command fails" $failed
  check "saying so" grep -qF "mmdebstrap could not make the bookworm amd64 root" "$scratch/out"
  check "the root before it stays, and nothing half made" [ "$(cat "$cache"/* | paste -sd' ')" = "a root a root" ]
done <<'CASES'
mmdebstrap fails
the copy cannot be renamed
CASES
finish
