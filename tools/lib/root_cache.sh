# Shared by the commands that make Debian roots with mmdebstrap: where a root
# is kept, and the key that names it. A root is named by everything this tree
# puts into it (release, mmdebstrap's command line, packages, keyring), so
# that changing any of them makes a new root instead of reusing a stale one.
# Every command of one tree names the same root, so none removes a root that
# another is using.

roots_dir="$root/build/roots"

# Prints a short key of the lines given (release, architecture, package list,
# …): the same lines in any order give the same key.
root_key() {
  printf '%s\n' "$@" | LC_ALL=C sort | sha256sum | cut -c1-16
}

# Prints the path of the root named NAME with the key given,
# build/roots/NAME-KEY (a caller adds its own ending, such as .tar), and
# removes every root of that name with another key, which no later run would
# use. A root of a longer name (fresh-trixie-backports beside fresh-trixie)
# is another's, kept under its own lock.
root_path() {
  local name=$1 key=$2 other
  mkdir -p "$roots_dir"
  for other in "$roots_dir/$name"-*; do
    [[ ${other#"$roots_dir/$name"-} =~ ^[0-9a-f]{16}(\.|$) && $other != "$roots_dir/$name-$key"* ]] &&
      rm -rf --one-file-system "$other"
  done
  echo "$roots_dir/$name-$key"
}
