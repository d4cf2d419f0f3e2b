#!/usr/bin/env bash
# The release command and its shell library. SOURCE_DATE_EPOCH is the date
# of the changelog's newest entry unless the environment sets it. The source
# tarball holds the committed files only, with one time, sorted names, owner
# 0 and modes 644 or 755, and is remade to the same bytes from its own
# unpacked files at another path, umask, time zone and file times. The
# release command refuses a tree with changes not committed, naming them;
# otherwise it gathers every artifact with their SHA256SUMS.
source "$(dirname "$0")/fakes.sh"
root=$repository
source "$repository/tools/lib/release.sh"

# The changelog's trailer line | SOURCE_DATE_EPOCH before | after, or "fails"
while IFS='|' read -r trailer before expected; do
  printf 'wire-orbit (1.0.0-1) bookworm; urgency=medium\n\n  * A release.\n\n%s\n' "$trailer" >"$scratch/changelog"
  outcome=$(
    release_changelog="$scratch/changelog"
    if [ -n "$before" ]; then export SOURCE_DATE_EPOCH=$before; else unset SOURCE_DATE_EPOCH; fi
    export_source_date_epoch 2>/dev/null && echo "$SOURCE_DATE_EPOCH" || echo fails
  )
  check "the time is $expected for '$trailer' with '$before' set" [ "$outcome" = "$expected" ]
done <<'CASES'
 -- A Maintainer <a@example.org>  Sun, 13 Dec 2026 21:45:00 +0000||1797198300
 -- A Maintainer <a@example.org>  Mon, 14 Dec 2026 01:45:00 +0400||1797198300
 -- A Maintainer <a@example.org>  Sun, 13 Dec 2026 21:45:00 +0000|1700000000|1700000000
 -- A Maintainer <a@example.org>  Sun, 13 Dec 2026 21:45:00 +0000|yesterday|fails
 -- A Maintainer <a@example.org>  someday||fails
 -- A Maintainer <a@example.org>||fails
CASES
check "the version is the newest entry's" [ "$(release_changelog="$scratch/changelog" release_version)" = 1.0.0 ]

# A committed tree: files in folders, a program, an ignored build folder, a
# change and a file not committed.
export SOURCE_DATE_EPOCH=1797198300
repo="$scratch/repo"
mkdir -p "$repo/src/deep" "$repo/build/package"
printf 'build/\n' >"$repo/.gitignore"
echo 'int main() {}' >"$repo/src/main.cpp"
echo 'a header' >"$repo/src/deep/b.h"
printf '#!/bin/sh\n' >"$repo/run.sh"
chmod 755 "$repo/run.sh"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m one
echo 'built' >"$repo/build/package/product"
echo 'changed' >>"$repo/src/main.cpp"
echo 'new' >"$repo/untracked.txt"

pack_committed_tree "$repo" "$scratch/committed.tar.gz" 1.0.0
listing=$(tar -tvzf "$scratch/committed.tar.gz" --utc --numeric-owner | awk '{ print $1, $2, $4, $5, $6 }')
check "the tarball holds the committed files only, sorted, with one time, owner 0 and modes 644 or 755" \
  [ "$listing" = "-rw-r--r-- 0/0 2026-12-13 21:45 wire-orbit-1.0.0/.gitignore
-rwxr-xr-x 0/0 2026-12-13 21:45 wire-orbit-1.0.0/run.sh
-rw-r--r-- 0/0 2026-12-13 21:45 wire-orbit-1.0.0/src/deep/b.h
-rw-r--r-- 0/0 2026-12-13 21:45 wire-orbit-1.0.0/src/main.cpp" ]
check "the committed content, not the change" \
  [ "$(tar -xOzf "$scratch/committed.tar.gz" wire-orbit-1.0.0/src/main.cpp)" = 'int main() {}' ]
# gzip's header: no name flag (byte 4) and a zero time (bytes 5 to 8).
check "gzip writes no name and no time" [ "$(od -An -tx1 -j3 -N5 "$scratch/committed.tar.gz" | tr -d ' ')" = 0000000000 ]

# Unpacked elsewhere, with another umask, file times and time zone, and with
# a build folder of its own: packed again, the same bytes.
mkdir "$scratch/elsewhere"
tar -xzf "$scratch/committed.tar.gz" -C "$scratch/elsewhere"
unpacked="$scratch/elsewhere/wire-orbit-1.0.0"
# As unpacked by someone whose umask is 077 (root's tar keeps the modes).
chmod -R go= "$unpacked"
touch -d '2030-01-01' "$unpacked/src/main.cpp"
mkdir -p "$unpacked/build/package" && echo 'built' >"$unpacked/build/package/product"
TZ=GMT-14 pack_source_tree "$unpacked" "$scratch/again.tar.gz" 1.0.0
check "the unpacked tarball packs to the same bytes" cmp -s "$scratch/committed.tar.gz" "$scratch/again.tar.gz"

ln -s src/main.cpp "$unpacked/link.cpp"
pack_source_tree "$unpacked" "$scratch/link.tar.gz" 1.0.0 2>/dev/null && linked=packed || linked=refused
check "a link in the tree is refused" [ "$linked" = refused ]
git -C "$repo" add -f build/package/product
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m two
pack_committed_tree "$repo" "$scratch/ignored.tar.gz" 1.0.0 2>/dev/null && ignored=packed || ignored=refused
check "a committed file that .gitignore leaves out is refused" [ "$ignored" = refused ]
git -C "$repo" rm -q --cached build/package/product
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m three

# The user's own ignore and attributes files, in either place git looks for
# them, leave nothing out: not of the tarball of a committed file they name,
# nor of that tarball unpacked and packed again.
echo 'a committed secret' >"$repo/secret-notes.txt"
git -C "$repo" add secret-notes.txt
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m four
for config in "$scratch/home/.config" "$scratch/xdg"; do
  mkdir -p "$config/git"
  echo 'secret*' >"$config/git/ignore"
  echo 'secret* export-ignore' >"$config/git/attributes"
  rm -rf "$scratch/user" && mkdir "$scratch/user"
  (
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/xdg"
    [ "$config" = "$XDG_CONFIG_HOME" ] || unset XDG_CONFIG_HOME
    pack_committed_tree "$repo" "$scratch/user/committed.tar.gz" 1.0.0 &&
      tar -xzf "$scratch/user/committed.tar.gz" -C "$scratch/user" &&
      pack_source_tree "$scratch/user/wire-orbit-1.0.0" "$scratch/user/again.tar.gz" 1.0.0
  ) 2>/dev/null && packed=true || packed=false
  check "with the user's ignore and attributes files in $config, the committed tree is packed" $packed
  check "with the file they name" \
    bash -c 'tar -tzf "$1" 2>/dev/null | grep -qx wire-orbit-1.0.0/secret-notes.txt' - "$scratch/user/committed.tar.gz"
  check "and its unpacked files pack to the same bytes" \
    cmp -s "$scratch/user/committed.tar.gz" "$scratch/user/again.tar.gz"
  rm -rf "$config/git"
done

# The release command, in a copy of the tools with fake builds: each makes an
# artifact and prints its path as the real command does.
mkdir -p "$repo/tools/lib" "$repo/debian"
cp "$repository/tools/release.sh" "$repo/tools/"
cp "$repository/tools/lib/common.sh" "$repository/tools/lib/release.sh" "$repo/tools/lib/"
cp "$scratch/changelog" "$repo/debian/changelog"
cat >"$repo/tools/package.sh" <<'FAKE'
#!/usr/bin/env bash
arch=amd64
[ "${1:-}" = --arch ] && arch=$2
mkdir -p "$(dirname "$0")/../build/package"
deb="$(cd "$(dirname "$0")/.." && pwd)/build/package/wire-orbit_1.0.0-1_$arch.deb"
echo "package for $arch" >"$deb"
echo "Debian package: $deb"
FAKE
cat >"$repo/tools/windows.sh" <<'FAKE'
#!/usr/bin/env bash
zip="$(cd "$(dirname "$0")/.." && pwd)/build/wire-orbit-1.0.0-windows-x86_64.zip"
echo "a zip" >"$zip"
echo "$zip"
FAKE
chmod 755 "$repo/tools/"*.sh
fake dpkg-query "echo 'install ok installed'"
fake dpkg 'echo amd64'
git -C "$repo" add tools packaging
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m tools

"$repo/tools/release.sh" >"$scratch/refused.out" 2>&1 && refused=false || refused=true
check "a tree with changes is refused" $refused
grep -q 'src/main.cpp' "$scratch/refused.out" && grep -q 'untracked.txt' "$scratch/refused.out" &&
  grep -q -- '--allow-uncommitted' "$scratch/refused.out" && named=true || named=false
check "the refusal names the change, the new file and how to try it anyway" $named

"$repo/tools/release.sh" --allow-uncommitted >"$scratch/release.out" 2>&1 && made=true || made=false
check "with --allow-uncommitted the release is made" $made
out="$repo/build/release-1.0.0"
check "the release holds the tarball, both packages, the zip and their sums" \
  [ "$(ls "$out" | tr '\n' ' ')" = "SHA256SUMS wire-orbit-1.0.0-windows-x86_64.zip wire-orbit-1.0.0.tar.gz wire-orbit_1.0.0-1_amd64.deb wire-orbit_1.0.0-1_arm64.deb " ]
check "SHA256SUMS holds every artifact's sum" \
  bash -c "cd '$out' && sha256sum --quiet -c SHA256SUMS && [ \$(wc -l <SHA256SUMS) = 4 ]"
check "the tarball holds the commit, not the change" \
  [ "$(tar -xOzf "$out/wire-orbit-1.0.0.tar.gz" wire-orbit-1.0.0/src/main.cpp)" = 'int main() {}' ]
check "each artifact is printed with its size" \
  grep -qx "$out/wire-orbit_1.0.0-1_arm64.deb  18 bytes" "$scratch/release.out"
"$repo/tools/release.sh" --no-arm64 --allow-uncommitted >/dev/null 2>&1
check "--no-arm64 leaves the arm64 package out" [ ! -e "$out/wire-orbit_1.0.0-1_arm64.deb" ]
finish
