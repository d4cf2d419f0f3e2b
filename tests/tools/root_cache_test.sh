#!/usr/bin/env bash
# A Debian root is named by everything that went into it: a change to any of
# them names another root, and a root of the same name with another key is
# removed; a root of another name is kept, even one whose name starts with
# this one's.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
source "$repository/tools/lib/root_cache.sh"

key=$(root_key trixie amd64 "xvfb man-db" "--variant=minbase")
check "the order of the lines does not matter" [ "$(root_key "--variant=minbase" amd64 trixie "xvfb man-db")" = "$key" ]
while IFS='|' read -r lines description; do
  eval "other=\$(root_key $lines)"
  check "$description names another root" [ "$other" != "$key" ]
done <<'CASES'
trixie amd64 "xvfb" "--variant=minbase"|another package list
trixie arm64 "xvfb man-db" "--variant=minbase"|another architecture
trixie amd64 "xvfb man-db" "--variant=apt"|another mmdebstrap option
CASES

old=0123456789abcdef
mkdir -p "$roots_dir/trixie-$old" "$roots_dir/trixie-$key" "$roots_dir/bookworm-$old" "$roots_dir/trixie-backports-$old"
touch "$roots_dir/trixie-$key.tar" "$roots_dir/trixie-$old.tar"
path=$(root_path trixie "$key")
check "the path is named by the key" [ "$path" = "$roots_dir/trixie-$key" ]
check "a root of the same name with another key is removed" [ ! -e "$roots_dir/trixie-$old.tar" ]
check "in every form" [ ! -e "$roots_dir/trixie-$old" ]
check "the root of this key is kept, in every form" test -d "$path" -a -f "$path.tar"
check "roots of other names are kept" [ -d "$roots_dir/bookworm-$old" ]
check "also one whose name starts with this one's" [ -d "$roots_dir/trixie-backports-$old" ]
finish
