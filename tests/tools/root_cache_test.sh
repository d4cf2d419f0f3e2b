#!/usr/bin/env bash
# A Debian root is named by everything that went into it: a change to any of
# them, the archive's own state included, names another root, and a root of
# the same name with another key is removed.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
source "$repository/tools/lib/root_cache.sh"

# publish SUITE DATE: the mirror's signed index of the suite, as of that date.
mirror="file://$scratch/mirror"
publish() {
  mkdir -p "$scratch/mirror/dists/$1"
  printf 'Origin: Debian\nSuite: %s\nDate: %s\nValid-Until: later\n' "$1" "$2" >"$scratch/mirror/dists/$1/InRelease"
}
publish trixie "Sat, 21 Nov 2026 09:15:44 UTC"
publish trixie-updates "Sun, 22 Nov 2026 08:00:00 UTC"

dates=$(archive_release_dates "$mirror/" trixie trixie-updates)
check "each suite's date is read from its index" [ "$dates" = "trixie: Sat, 21 Nov 2026 09:15:44 UTC
trixie-updates: Sun, 22 Nov 2026 08:00:00 UTC" ]
(archive_release_dates "$mirror" trixie-backports >/dev/null 2>&1) && missing=0 || missing=$?
check "a suite the mirror lacks fails the lookup" [ "$missing" -ne 0 ]

key=$(root_key trixie amd64 "xvfb man-db" "$dates")
check "the order of the lines does not matter" [ "$(root_key "$dates" amd64 trixie "xvfb man-db")" = "$key" ]
publish trixie-updates "Mon, 23 Nov 2026 08:00:00 UTC"
check "a newer index names another root" \
  [ "$(root_key trixie amd64 "xvfb man-db" "$(archive_release_dates "$mirror" trixie trixie-updates)")" != "$key" ]
check "another package list names another root" [ "$(root_key trixie amd64 "xvfb" "$dates")" != "$key" ]
check "another architecture names another root" [ "$(root_key trixie arm64 "xvfb man-db" "$dates")" != "$key" ]

mkdir -p "$roots_dir/trixie-old.tar" "$roots_dir/trixie-$key" "$roots_dir/bookworm-old"
touch "$roots_dir/trixie-$key.tar"
path=$(root_path trixie "$key")
check "the path is named by the key" [ "$path" = "$roots_dir/trixie-$key" ]
check "a root of the same name with another key is removed" [ ! -e "$roots_dir/trixie-old.tar" ]
check "the root of this key is kept, in every form" test -d "$path" -a -f "$path.tar"
check "roots of other names are kept" [ -d "$roots_dir/bookworm-old" ]
finish
