#!/usr/bin/env bash
# Cross-builds wire-orbit.exe for 64-bit Windows and packs it, with a README
# for Windows users and the licences that travel with it, into
# build/windows/wire-orbit-<version>-windows-x86_64.zip, whose path it prints,
# with its SHA-256 sum in build/windows/SHA256SUMS (check: sha256sum -c).
# freeglut and GoogleTest are built from Debian's sources the first time and
# kept under build/windows/deps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/windows.sh"

ensure_packages "${WINDOWS_PACKAGES[@]}"
build_freeglut
rm -f "$windows_root/release.log"
quietly "$windows_root/release.log" build_for_windows windows

version=$(awk -F= '/^CMAKE_PROJECT_VERSION:/ { print $2 }' "$windows_root/release/CMakeCache.txt")
name="wire-orbit-$version-windows-x86_64"
staging="$windows_root/$name"
rm -rf "$staging" "$staging.zip"
mkdir -p "$staging/licences"
x86_64-w64-mingw32-strip -o "$staging/wire-orbit.exe" "$windows_root/release/app/wire-orbit.exe"
check_windows_imports "$staging/wire-orbit.exe"
# Text for Windows users: lines end CR LF there.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$staging/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/LICENSE.txt"
sed 's/$/\r/' "$windows_deps/src/freeglut-$FREEGLUT_VERSION/COPYING" >"$staging/licences/freeglut.txt"
sed 's/$/\r/' /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$staging/licences/mingw-w64-runtime.txt"
sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright >"$staging/licences/gcc-runtime.txt"
(cd "$windows_root" && zip -q -r "$name.zip" "$name" && sha256sum "$name.zip" >SHA256SUMS)
echo "$staging.zip"
