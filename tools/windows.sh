#!/usr/bin/env bash
# Cross-builds wire-orbit.exe for 64-bit Windows and packs it with a README
# for Windows users and its licences into a zip and an installer in
# build/windows; prints their paths, the installer's first, and writes their
# sums in build/windows/SHA256SUMS. Every time in them, the exe's link time
# included, is SOURCE_DATE_EPOCH (tools/lib/release.sh): the same sources
# always make the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"
source "$root/tools/lib/release.sh"
source "$root/tools/lib/windows_installer.sh"

ensure_packages "${WINDOWS_PACKAGES[@]}" "${WINDOWS_INSTALLER_PACKAGES[@]}"
export_source_date_epoch
build_freeglut
quietly "$windows_root/release.log" build_for_windows windows

version=$(awk -F= '/^CMAKE_PROJECT_VERSION:/ { print $2 }' "$windows_root/release/CMakeCache.txt")
name="wire-orbit-$version-windows-x86_64"
staging="$windows_root/$name"
rm -rf "$staging" "$staging.zip" "$staging.msi"
mkdir -p "$staging/licences"
x86_64-w64-mingw32-strip -o "$staging/wire-orbit.exe" "$windows_root/release/app/wire-orbit.exe"
"$root/tools/lib/windows_imports.py" "$staging/wire-orbit.exe"
# Text for Windows users: lines end CR LF there.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$staging/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/LICENSE.txt"
sed 's/$/\r/' "$windows_deps/src/freeglut-$FREEGLUT_VERSION/COPYING" >"$staging/licences/freeglut.txt"
sed 's/$/\r/' /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$staging/licences/mingw-w64-runtime.txt"
sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright >"$staging/licences/gcc-runtime.txt"
# Members sorted by name, each with mode 644 (755 for the program) and the
# one time, in UTC as the zip's DOS times have no zone; no owners and no
# Unix times (-X).
find "$staging" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
chmod 755 "$staging/wire-orbit.exe"
find "$staging" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$windows_root" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$name.zip")
make_msi "$staging" "$version" "$staging.msi"
(cd "$windows_root" && sha256sum "$name.msi" "$name.zip" >SHA256SUMS)
echo "$staging.msi"
echo "$staging.zip"
