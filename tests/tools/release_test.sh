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

# The newest entry's trailer line | SOURCE_DATE_EPOCH before | after, or "fails"
while IFS='|' read -r trailer before expected; do
  printf 'wire-orbit (1.0.0-1) bookworm; urgency=medium\n\n  * A release.\n\n%s\n\n%s\n' "$trailer" \
    "wire-orbit (0.9.0-1) bookworm; urgency=medium" "  * An older one." \
    " -- A Maintainer <a@example.org>  Sat, 01 Aug 2026 12:00:00 +0000" >"$scratch/changelog"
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

# A committed tree: files in folders, an ignored build folder, a change and
# a file not committed.
export SOURCE_DATE_EPOCH=1797198300
repo="$scratch/repo"
mkdir -p "$repo/src" "$repo/build"
printf 'build/\n' >"$repo/.gitignore"
echo 'int main() {}' >"$repo/src/main.cpp"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m one
echo 'changed' >>"$repo/src/main.cpp"
echo 'new' >"$repo/untracked.txt"

# The release command, in a copy of the tools with fake builds: each makes an
# artifact and prints its path as the real command does.
mkdir -p "$repo/tools/lib" "$repo/debian"
cp "$repository/tools/release.sh" "$repository/tools/source_tarball.py" "$repo/tools/"
cp "$repository/tools/lib/common.sh" "$repository/tools/lib/release.sh" "$repo/tools/lib/"
cp "$scratch/changelog" "$repo/debian/changelog"
cat >"$repo/tools/sbuild.sh" <<'FAKE'
#!/usr/bin/env bash
arch=amd64
[ "${1:-}" = --host ] && arch=$2
mkdir -p "$(dirname "$0")/../build/debs"
deb="$(cd "$(dirname "$0")/.." && pwd)/build/debs/wire-orbit_1.0.0-1_$arch.deb"
echo "package for $arch" >"$deb"
echo "sbuild: bookworm, $arch"
echo "$deb"
FAKE
printf '#!/bin/sh\necho "roots of $*"\n' >"$repo/tools/build_roots.sh"
cat >"$repo/tools/windows.sh" <<'FAKE'
#!/usr/bin/env bash
zip="$(cd "$(dirname "$0")/.." && pwd)/build/wire-orbit-1.0.0-windows-x86_64.zip"
echo "a zip" >"$zip"
echo "an installer" >"${zip%.zip}.msi"
echo "${zip%.zip}.msi"
echo "$zip"
FAKE
chmod 755 "$repo/tools/"*.sh
fake dpkg-query "echo 'install ok installed'"
fake dpkg 'echo amd64'
git -C "$repo" add tools debian
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m tools

"$repo/tools/release.sh" >"$scratch/refused.out" 2>&1 && refused=false || refused=true
check "a tree with changes is refused" $refused
grep -q 'src/main.cpp' "$scratch/refused.out" && grep -q 'untracked.txt' "$scratch/refused.out" &&
  grep -q -- '--allow-uncommitted' "$scratch/refused.out" && named=true || named=false
check "the refusal names the change, the new file and how to try it anyway" $named

"$repo/tools/release.sh" --allow-uncommitted >"$scratch/release.out" 2>&1 && made=true || made=false
check "with --allow-uncommitted the release is made" $made
out="$repo/build/release-1.0.0"
check "the release holds the tarball, both packages, the installer, the zip and their sums" \
  [ "$(ls "$out" | tr '\n' ' ')" = "SHA256SUMS wire-orbit-1.0.0-windows-x86_64.msi wire-orbit-1.0.0-windows-x86_64.zip wire-orbit-1.0.0.tar.gz wire-orbit_1.0.0-1_amd64.deb wire-orbit_1.0.0-1_arm64.deb " ]
check "SHA256SUMS holds every artifact's sum" \
  bash -c "cd '$out' && sha256sum --quiet -c SHA256SUMS && [ \$(wc -l <SHA256SUMS) = 5 ]"
check "the tarball holds the commit, not the change" \
  [ "$(tar -xOzf "$out/wire-orbit-1.0.0.tar.gz" wire-orbit-1.0.0/src/main.cpp)" = 'int main() {}' ]
check "each artifact is printed with its size" \
  grep -qx "$out/wire-orbit_1.0.0-1_arm64.deb  18 bytes" "$scratch/release.out"
"$repo/tools/release.sh" --no-arm64 --allow-uncommitted >/dev/null 2>&1
check "--no-arm64 leaves the arm64 package out" [ ! -e "$out/wire-orbit_1.0.0-1_arm64.deb" ]
finish
