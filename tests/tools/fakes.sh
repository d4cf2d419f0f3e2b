# Shared by the tests of the commands' shell code: a scratch folder removed at
# the end, fake commands put in front of the real ones, and checks that count
# what failed. The tests need neither root nor the network.
set -uo pipefail
# The fake package tools are not the machine that CI installed everything on.
unset WIRE_ORBIT_PACKAGES_INSTALLED
repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
PATH="$scratch/bin:$PATH"
failures=0

# fake NAME BODY: a command NAME, in front of the real one, that runs the
# bash code BODY with the command's arguments in "$@".
fake() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}

# Every package, and every Build-Depends of debian/control, counts as
# installed.
fake_all_installed() {
  fake dpkg-query 'echo "install ok installed"'
  fake dpkg-checkbuilddeps 'exit 0'
}

# check DESCRIPTION COMMAND...: runs the command and counts a failure, naming
# it, when it fails.
check() {
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAILED: $description"
    failures=$((failures + 1))
  fi
}

# Ends the test: non-zero when any check failed.
finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}

# An apt configuration of its own (APT_CONFIG) with no sources, no lists and
# none of the machine's own settings; add_archive fills it. Its cache is its
# own too: apt would otherwise write the cache of these lists over the
# machine's.
fake_apt_config() {
  apt_dir="$scratch/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/apt.conf.d" "$apt_dir/lists/partial" "$apt_dir/cache"
  : >"$apt_dir/sources.list"
  cat >"$apt_dir/apt.conf" <<CONFIG
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Parts "$apt_dir/apt.conf.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
CONFIG
  export APT_CONFIG="$apt_dir/apt.conf"
}

# add_archive FILE ORIGIN LABEL: the sources file given (in sources.list.d,
# one-line or deb822 by its name) read on standard input; the archives it
# names are left as apt-get update leaves them, each with a release file of
# the origin and label given, so that apt knows what they are.
add_archive() {
  local file="$apt_dir/sources.list.d/$1" origin=$2 label=$3
  cat >"$file"
  local index metakey entry
  while read -r index metakey entry; do
    [ "${entry%:*}" = "$file" ] || continue
    : >"$index"
    printf 'Origin: %s\nLabel: %s\n' "$origin" "$label" >"${index%"${metakey//\//_}"}InRelease"
  done < <(apt-get indextargets --no-release-info --format '$(FILENAME) $(METAKEY) $(SOURCESENTRY)')
}

# The user the package commands build as (tools/lib/build_user.sh): every
# user's home is $scratch/home, runuser records whom it runs the command as
# in $scratch/runuser.seen, and chown does nothing.
fake_builder() {
  mkdir -p "$scratch/home"
  fake runuser '[ "$1" = -u ] && [ "$3" = -- ] && echo "$2" >"'"$scratch"'/runuser.seen" && shift 3 && exec "$@"'
  fake getent 'echo "$2:x:1001:1001::'"$scratch"'/home:/bin/sh"'
  fake chown ':'
}

# mmdebstrap writes "a root" to the tarball it is given, or half of one and
# fails when the file $scratch/fault says "mmdebstrap fails"; it appends its
# arguments to $scratch/mmdebstrap.seen. apt knows one Debian archive.
fake_mmdebstrap() {
  fake mmdebstrap '
echo "$*" >>"'"$scratch"'/mmdebstrap.seen"
tarball=${@: -2:1}
if [ "$(cat "'"$scratch"'/fault" 2>/dev/null)" = "mmdebstrap fails" ]; then
  echo "half a root" >"$tarball"
  exit 1
fi
echo "a root" >"$tarball"'
  fake apt-get 'echo "Debian|Debian|http://mirror.example.org/debian/"'
}
