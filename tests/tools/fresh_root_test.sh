#!/usr/bin/env bash
# A release's fresh root is made by mmdebstrap in unshare mode, against
# Debian's keyring, from the machine's Debian archives alone, and reused only
# while nothing that went into it has changed: another package list or a
# newer archive makes a new one and removes the old. A failed or killed
# mmdebstrap leaves no root to reuse.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
NAMESPACE_TMP="$scratch/tmp"
mkdir -p "$NAMESPACE_TMP"
source "$repository/tools/lib/debian_archive.sh"
source "$repository/tools/lib/root_cache.sh"
source "$repository/tools/lib/fresh_root.sh"

# The machine's sources: a Debian mirror and Debian's security archive, both
# folders here, and a third-party archive that must not reach the root.
mirror="file://$scratch/mirror"
security="file://$scratch/security"
publish() {
  mkdir -p "$scratch/$1/dists/$2"
  printf 'Origin: Debian\nSuite: %s\nDate: %s\n' "$2" "$3" >"$scratch/$1/dists/$2/InRelease"
}
publish mirror trixie "Sat, 21 Nov 2026 09:15:44 UTC"
publish mirror trixie-updates "Sat, 21 Nov 2026 09:15:44 UTC"
publish security trixie-security "Sat, 21 Nov 2026 10:00:00 UTC"
fake_apt_config
add_archive debian.list Debian Debian <<<"deb $mirror trixie main"
add_archive security.list Debian Debian-Security <<<"deb $security trixie-security main"
add_archive other.list Example Example <<<"deb http://apt.example.com/debian trixie main"

# mmdebstrap writes its arguments, its sources one a line, and the tarball;
# it fails when told to.
fake mmdebstrap '
printf "%s\n" "$@" >>"'"$scratch"'/mmdebstrap.calls"
echo "TMPDIR=$TMPDIR" >>"'"$scratch"'/mmdebstrap.calls"
if [ -e "'"$scratch"'/fail" ]; then echo "E: cannot download"; exit 1; fi
echo "a root" >"${@: -2:1}"'
# The user namespace that removes mmdebstrap's folder, left to rm alone.
fake unshare 'while [ "$1" != rm ]; do shift; done; "$@"'
calls() {
  grep -c '^TMPDIR=' "$scratch/mmdebstrap.calls" 2>/dev/null || true
}
# is_new_root PATH OLD: a tarball under build/roots other than the old one.
is_new_root() {
  [ -f "$1" ] && [ "$1" != "${2:-}" ] && [[ $1 == "$root/build/roots/fresh-trixie-"*.tar ]]
}

first=$(fresh_root trixie 2>"$scratch/err")
check "the root is a tarball under build/roots" is_new_root "$first"
check "mmdebstrap made it in a user namespace" grep -qx -- --mode=unshare "$scratch/mmdebstrap.calls"
check "against Debian's keyring" grep -qx -- "--keyring=$DEBIAN_KEYRING" "$scratch/mmdebstrap.calls"
check "from the Debian archives alone" [ "$(grep '^deb ' "$scratch/mmdebstrap.calls")" = "$(debian_sources_list trixie)" ]
check "which are three" [ "$(grep -c '^deb ' "$scratch/mmdebstrap.calls")" = 3 ]
work=$(sed -n 's/^TMPDIR=//p' "$scratch/mmdebstrap.calls")
in_scratch() { [[ $1 == "$NAMESPACE_TMP/wire-orbit-"*/mmdebstrap-trixie ]]; }
check "in a scratch folder of its own, open to its user namespace" in_scratch "$work"
check "which is removed afterwards" [ ! -e "$work" ]
check "saying how long it took" grep -q "The trixie root took" "$scratch/err"

check "the same inputs reuse the root" [ "$(fresh_root trixie 2>/dev/null)" = "$first" ]
check "without mmdebstrap" [ "$(calls)" = 1 ]

FRESH_ROOT_PACKAGES+=(xauth)
packages=$(fresh_root trixie 2>/dev/null)
check "another package list makes another root" is_new_root "$packages" "$first"
check "and removes the old one" [ ! -e "$first" ]
check "with the new list" grep -qx -- "--include=apt-utils xauth" "$scratch/mmdebstrap.calls"

publish security trixie-security "Sun, 22 Nov 2026 10:00:00 UTC"
newer=$(fresh_root trixie 2>/dev/null)
check "a newer security archive makes another root" is_new_root "$newer" "$packages"

# A run killed while mmdebstrap worked left its folder; mmdebstrap fails.
mkdir -p "$work/mmdebstrap.killed"
publish mirror trixie-updates "Mon, 23 Nov 2026 08:00:00 UTC"
touch "$scratch/fail"
fresh_root trixie >"$scratch/out" 2>"$scratch/err" && made=0 || made=$?
check "a failing mmdebstrap fails the root" [ "$made" -ne 0 ]
check "and names none" [ ! -s "$scratch/out" ]
check "saying why" grep -q "E: cannot download" "$scratch/err"
check "the killed run's folder was removed first" [ ! -e "$work/mmdebstrap.killed" ]
check "no part of a root is left" [ -z "$(find "$root/build/roots" -name '*.part')" ]
rm "$scratch/fail"
before=$(calls)
after_failure=$(fresh_root trixie 2>/dev/null)
check "the next run makes the root anew" is_new_root "$after_failure" "$newer"
check "with mmdebstrap" [ "$(calls)" = $((before + 1)) ]

mkdir -p "$root/build/roots"
touch "$root/build/roots/fresh-bookworm-0123456789abcdef.tar"
fresh_root trixie >/dev/null 2>&1
check "another release's root is kept" [ -f "$root/build/roots/fresh-bookworm-0123456789abcdef.tar" ]

rm "$scratch/mirror/dists/trixie-updates/InRelease"
fresh_root trixie >/dev/null 2>"$scratch/err" && unreadable=0 || unreadable=$?
check "an archive whose index cannot be read makes no root" [ "$unreadable" -ne 0 ]
check "saying which" grep -q "index of trixie-updates" "$scratch/err"
finish
