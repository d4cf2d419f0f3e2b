# Shared by the package check: a minimal root of a Debian release, made by
# mmdebstrap in a user namespace of its own (nothing is mounted on the host,
# and nothing runs as the host's root) from this machine's Debian archive,
# checked against Debian's own keyring, and kept as a tarball in build/roots
# under a name that changes with anything this tree puts into it. Needs
# tools/lib/debian_archive.sh, tools/lib/root_cache.sh and the user's
# subordinate ids (tools/lib/subordinate_ids.sh).

# Besides the minimal set: autopkgtest's archive of the package under test
# needs apt-ftparchive, which it would otherwise install before every test.
FRESH_ROOT_PACKAGES=(apt-utils)

# Where roots are made and unpacked: a folder open to every user, so that the
# subordinate ids of a user namespace reach it wherever the tree is (a home
# folder or /root is closed to them), and on disk, since a root that builds
# and tests the program takes a few GiB. In CI it is the clone's own
# build/ci/var-tmp (see .ci/part.sh).
NAMESPACE_TMP=${NAMESPACE_TMP:-/var/tmp}

# Prints the path of a new, empty scratch folder for NAME in NAMESPACE_TMP,
# open to a user namespace's ids. mktemp makes it under a name no one can
# know beforehand, so nothing planted there is followed.
namespace_scratch() {
  local folder
  folder=$(mktemp -d "$NAMESPACE_TMP/wire-orbit-$1.XXXXXXXX") || return 1
  chmod 755 "$folder" && echo "$folder"
}

# Fails, naming it, when a path given, or a folder on its way from the top of
# the tree, is a link: the package check writes there, as root in CI, and a
# link planted in the tree (a committed one, say) must not lead it elsewhere.
refuse_links() {
  local path part
  for path in "$@"; do
    part=$path
    while [ "$part" != "$root" ] && [ "$part" != / ]; do
      if [ -L "$part" ]; then
        echo "Refusing to write through a link: $part" >&2
        return 1
      fi
      part=$(dirname "$part")
    done
  done
}

# Removes a folder that a user namespace filled: its files belong to the
# user's subordinate ids, which only such a namespace may remove. Nothing is
# ever mounted in it, so nothing but the folder itself goes.
remove_root_tree() {
  [ -e "$1" ] || return 0
  unshare --map-auto --map-root-user --user rm -rf --one-file-system -- "$1"
}

# fresh_root RELEASE FILE: puts at FILE (a hard link where it can) the
# tarball of a minimal root of the Debian release given, for this machine's
# architecture, with FRESH_ROOT_PACKAGES, apt's package lists left in it so
# that apt installs at once, and dpkg set not to wait for each file to reach
# the disk, which a throwaway root never needs. Makes it with mmdebstrap
# unless the one of the same key is there, and removes the release's roots of
# any other key. Its sources are the release, its updates and its security
# fixes from this machine's Debian archives, and nothing else; what they
# publish later, autopkgtest -U installs in each test bed.
fresh_root() {
  local release=$1 file=$2 arch sources
  arch=$(dpkg --print-architecture)
  sources=$(debian_sources_list "$release") || return 1
  local options=(--mode=unshare --variant=minbase --architectures="$arch" --keyring="$DEBIAN_KEYRING"
    --dpkgopt=force-unsafe-io
    --include="${FRESH_ROOT_PACKAGES[*]}" --skip=cleanup/apt/lists --format=tar)
  local key path
  key=$(root_key "release $release" "architecture $arch" "options ${options[*]}" "$sources" \
    "keyring $(sha256sum <"$DEBIAN_KEYRING")")
  # One run at a time makes, removes or takes a release's root; another waits
  # and uses it.
  local lock status=0
  refuse_links "$roots_dir/fresh-$release.lock" || return 1
  mkdir -p "$roots_dir"
  exec {lock}>"$roots_dir/fresh-$release.lock"
  flock "$lock"
  path=$(root_path "fresh-$release" "$key").tar
  if ! refuse_links "$path" "$path.part" "${path%.tar}.log"; then
    status=1
  elif [ -f "$path" ] || make_fresh_root "$release" "$path" "$sources" "${options[@]}"; then
    ln -f "$path" "$file" 2>/dev/null || cp "$path" "$file" || status=1
  else
    status=1
  fi
  exec {lock}>&-
  return "$status"
}

# make_fresh_root RELEASE TARBALL SOURCES MMDEBSTRAP-OPTION...: makes the
# tarball, renamed into place only once complete. mmdebstrap works in a
# scratch folder of its own.
make_fresh_root() {
  local release=$1 path=$2 sources=$3
  shift 3
  local work log="${path%.tar}.log"
  work=$(namespace_scratch "mmdebstrap-$release") || return 1
  echo "Making a minimal $release root with mmdebstrap: $path" >&2
  local started=$SECONDS
  if ! TMPDIR="$work" mmdebstrap "$@" "$release" "$path.part" "$sources" </dev/null >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "mmdebstrap could not make the $release root; its log: $log" >&2
    rm -f "$path.part"
    remove_root_tree "$work"
    return 1
  fi
  mv "$path.part" "$path"
  remove_root_tree "$work"
  echo "The $release root took $((SECONDS - started)) s" >&2
}
