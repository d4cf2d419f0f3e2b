#!/usr/bin/env bash
# Builds the release and, through CPack, the Debian package
# wire-orbit_<version>-<revision>_<arch>.deb for this machine's architecture (as
# dpkg --print-architecture names it); checks it with lintian and prints its path,
# and the Windows zip's path when a Windows build has made one. Exits
# non-zero when lintian finds an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
arch=$(dpkg --print-architecture)
build="$root/build/package"
# Hardened as Debian hardens its own packages, with every hardening feature
# dpkg-buildflags knows. Given on every run, since CMake reads the flags from
# the environment only when it first configures a build.
flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DWIRE_ORBIT_TESTS=OFF -DWIRE_ORBIT_BENCHMARKS=OFF --log-level=WARNING
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/wire-orbit_*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
package=$(echo "$build"/wire-orbit_*_"$arch".deb)
[ -f "$package" ] || { echo "CPack made no package for $arch; see $build/cpack.log" >&2; exit 1; }

# lintian fails only on errors; warnings are shown and left to the reader.
status=0
findings=$(lintian --fail-on error "$package" 2>&1) || status=$?
findings=$(grep -v 'running with root privileges' <<<"$findings" || true)
echo "lintian: ${findings:-no findings}"
if [ "$status" -ne 0 ]; then
  echo "lintian found errors in $package" >&2
  exit 1
fi
echo "Debian package: $package"
find "$root/build" -name 'wire-orbit-*-windows-x86_64.zip' -printf 'Windows zip: %p\n'
