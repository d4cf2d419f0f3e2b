#!/usr/bin/env bash
# A release's fresh root is made by mmdebstrap in unshare mode, against
# Debian's keyring, from the machine's Debian archives alone, and reused only
# while nothing that went into it has changed: another package list makes a
# new one and removes the old, though never from under a run that takes it.
# A failed mmdebstrap leaves no root to reuse. Its scratch folder is a new
# one that no link planted beforehand can redirect.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
NAMESPACE_TMP="$scratch/tmp"
mkdir -p "$NAMESPACE_TMP"
source "$repository/tools/lib/debian_archive.sh"
source "$repository/tools/lib/root_cache.sh"
source "$repository/tools/lib/fresh_root.sh"

# The machine's sources: a Debian mirror and Debian's security archive, and a
# third-party archive that must not reach the root.
fake_apt_config
add_archive debian.list Debian Debian <<<"deb file://$scratch/mirror trixie main"
add_archive security.list Debian Debian-Security <<<"deb file://$scratch/security trixie-security main"
add_archive other.list Example Example <<<"deb http://apt.example.com/debian trixie main"

# mmdebstrap writes its arguments, its sources one a line, its scratch folder
# as found, and the tarball; it fails when told to.
fake mmdebstrap '
calls="'"$scratch"'/mmdebstrap.calls"
printf "%s\n" "$@" >>"$calls"
echo "TMPDIR=$TMPDIR $(realpath "$TMPDIR") $(stat -c %a "$TMPDIR")" >>"$calls"
if [ -e "'"$scratch"'/fail" ]; then echo "E: cannot download"; exit 1; fi
echo "a root: $*" >"${@: -2:1}"'
# The user namespace that removes mmdebstrap's folder, left to rm alone.
fake unshare 'while [ "$1" != rm ]; do shift; done; "$@"'
calls() {
  grep -c '^TMPDIR=' "$scratch/mmdebstrap.calls" 2>/dev/null || true
}
# is_new_root PATH OLD: a tarball under build/roots other than the old one.
is_new_root() {
  [ -f "$1" ] && [ "$1" != "${2:-}" ] && [[ $1 == "$root/build/roots/fresh-trixie-"*.tar ]]
}
# the_root: the path of the one trixie root kept.
the_root() {
  ls "$root/build/roots/fresh-trixie-"*.tar
}

# A link to a file of mode 600, planted where a root's scratch folder used to
# be made: under a name that the tree's path foretold.
echo secret >"$scratch/secret"
chmod 600 "$scratch/secret"
ln -s "$scratch/secret" "$NAMESPACE_TMP/wire-orbit-$(printf '%s' "$root" | sha256sum | cut -c1-12)"

fresh_root trixie "$scratch/first.tar" 2>"$scratch/err"
first=$(the_root)
check "the root is a tarball under build/roots" is_new_root "$first"
check "given to the caller as the same file" [ "$scratch/first.tar" -ef "$first" ]
check "mmdebstrap made it in a user namespace" grep -qx -- --mode=unshare "$scratch/mmdebstrap.calls"
check "against Debian's keyring" grep -qx -- "--keyring=$DEBIAN_KEYRING" "$scratch/mmdebstrap.calls"
check "from the Debian archives alone" [ "$(grep '^deb ' "$scratch/mmdebstrap.calls")" = "$(debian_sources_list trixie)" ]
check "which are three" [ "$(grep -c '^deb ' "$scratch/mmdebstrap.calls")" = 3 ]
read -r work real mode < <(sed -n 's/^TMPDIR=//p' "$scratch/mmdebstrap.calls")
check "in a new scratch folder, open to its user namespace" \
  [ "$(dirname "$real")" = "$NAMESPACE_TMP" -a "$mode" = 755 -a "$work" = "$real" ]
check "which is removed afterwards" [ ! -e "$work" ]
check "a planted link changes no file's mode" [ "$(stat -c %a "$scratch/secret")" = 600 ]
check "saying how long it took" grep -q "The trixie root took" "$scratch/err"

fresh_root trixie "$scratch/again.tar" 2>/dev/null
check "the same inputs reuse the root" [ "$scratch/again.tar" -ef "$first" ]
check "without mmdebstrap" [ "$(calls)" = 1 ]

# A run that takes the root while another makes a root of other packages,
# which removes the first: the first run's link still holds it. That link
# waits, for up to twenty seconds, until the other run waits for the roots'
# lock (a blocked lock in /proc/locks) or has removed what it links.
fake ln 'if mkdir "'"$scratch"'/linking" 2>/dev/null; then
  inode=$(stat -c %i "'"$root"'/build/roots/fresh-trixie.lock")
  for _ in $(seq 200); do
    grep -q -- "-> FLOCK .*:$inode " /proc/locks && break
    [ -e "${@: -2:1}" ] || break
    sleep 0.1
  done
fi
exec /bin/ln "$@"'
hash -r
fresh_root trixie "$scratch/taken.tar" 2>/dev/null &
taking=$!
until [ -e "$scratch/linking" ] || ! kill -0 "$taking" 2>/dev/null; do
  sleep 0.1
done
FRESH_ROOT_PACKAGES+=(xauth)
fresh_root trixie "$scratch/packages.tar" 2>/dev/null
wait "$taking" && taken=0 || taken=$?
rm "$scratch/bin/ln"
hash -r
check "a run that takes the root beside another's change gets it" [ "$taken" -eq 0 ]
check "whole" grep -q '^a root: ' "$scratch/taken.tar"
packages=$(the_root)
check "another package list makes another root" is_new_root "$packages" "$first"
check "and removes the old one" [ ! -e "$first" ]
check "with the new list" grep -qx -- "--include=apt-utils xauth" "$scratch/mmdebstrap.calls"

FRESH_ROOT_PACKAGES+=(man-db)
touch "$scratch/fail"
fresh_root trixie "$scratch/failed.tar" >"$scratch/out" 2>"$scratch/err" && made=0 || made=$?
check "a failing mmdebstrap fails the root" [ "$made" -ne 0 ]
check "and gives none" [ ! -e "$scratch/failed.tar" ]
check "saying why" grep -q "E: cannot download" "$scratch/err"
check "no part of a root is left" [ -z "$(find "$root/build/roots" -name '*.part')" ]
rm "$scratch/fail"
before=$(calls)
fresh_root trixie "$scratch/after.tar" 2>/dev/null
check "the next run makes the root anew" is_new_root "$(the_root)" "$packages"
check "with mmdebstrap" [ "$(calls)" = $((before + 1)) ]

touch "$root/build/roots/fresh-bookworm-0123456789abcdef.tar"
fresh_root trixie "$scratch/other.tar" >/dev/null 2>&1
check "another release's root is kept" [ -f "$root/build/roots/fresh-bookworm-0123456789abcdef.tar" ]

# A link planted in the tree where a root is kept, to a file or a folder
# outside it: refused, and nothing there is written.
mkdir -p "$scratch/outside/roots"
echo kept >"$scratch/outside/lock"
untouched() {
  [ "$(cat "$scratch/outside/lock")" = kept ] && [ -z "$(ls -A "$scratch/outside/roots")" ]
}
while IFS='|' read -r planted target; do
  rm -rf "$root/build/roots"
  mkdir -p "$root/build/roots" "$(dirname "$root/$planted")"
  rm -rf "${root:?}/$planted"
  ln -s "$scratch/outside/$target" "$root/$planted"
  fresh_root trixie "$scratch/refused.tar" >/dev/null 2>"$scratch/err" && refused=0 || refused=$?
  check "a link at $planted fails the root" [ "$refused" -ne 0 ]
  check "saying so" grep -q "Refusing to write through a link: $root/$planted" "$scratch/err"
  check "and writes nothing outside the tree" untouched
done <<'CASES'
build/roots/fresh-trixie.lock|lock
build/roots|roots
CASES
finish
