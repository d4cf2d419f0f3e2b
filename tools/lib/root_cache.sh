# Shared by the commands that make Debian roots with mmdebstrap: where a root
# is kept, and the key that names it. A root is named by everything that went
# into it, the archive's state included, so that changing any of them makes a
# new root instead of reusing a stale one. Needs tools/lib/debian_archive.sh.

roots_dir="$root/build/roots"

# Prints the Date field of the signed index of each suite given (bookworm,
# trixie-updates, …) on the Debian mirror given, one line each: it changes
# whenever the archive publishes anything new for that suite. Fails, saying
# which, when an index cannot be fetched.
archive_release_dates() {
  local mirror=${1%/} suite index
  shift
  index=$(mktemp)
  for suite in "$@"; do
    # As root, apt would download as root anyway, with a warning.
    if ! /usr/lib/apt/apt-helper -o APT::Sandbox::User=root \
      download-file "$mirror/dists/$suite/InRelease" "$index" >/dev/null 2>&1; then
      rm -f "$index"
      echo "Could not fetch the index of $suite from $mirror" >&2
      return 1
    fi
    echo "$suite: $(sed -n 's/^Date: //p' "$index")"
  done
  rm -f "$index"
}

# Prints a short key of the lines given (release, architecture, package list,
# archive dates, …): the same lines in any order give the same key.
root_key() {
  printf '%s\n' "$@" | LC_ALL=C sort | sha256sum | cut -c1-16
}

# Prints the path of the root named NAME with the key given,
# build/roots/NAME-KEY (a caller adds its own ending, such as .tar), and
# removes every root of that name with another key, which no later run would
# use.
root_path() {
  local name=$1 key=$2 other
  mkdir -p "$roots_dir"
  for other in "$roots_dir/$name"-*; do
    [[ -e $other && $other != "$roots_dir/$name-$key"* ]] && rm -rf --one-file-system "$other"
  done
  echo "$roots_dir/$name-$key"
}
