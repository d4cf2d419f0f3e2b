#!/usr/bin/env bash
# Builds the release and, through CPack, the Debian package
# wire-orbit_<version>-<revision>_<arch>.deb for this machine's architecture (as
# dpkg --print-architecture names it); checks it with lintian and prints its path,
# and the Windows zip's path when a Windows build has made one. Exits
# non-zero when lintian finds an error. The same sources always make the same
# package: every time in it is SOURCE_DATE_EPOCH (the changelog's date unless
# set; tools/lib/release.sh), and no path of the build machine is compiled in.
#
# Usage: tools/package.sh [--arch arm64] [--build-dir DIR]
# With --arch arm64 it cross-builds wire-orbit_<version>-<revision>_arm64.deb instead,
# against the arm64 Debian root of tools/lib/arm64.sh (made again whenever
# what goes into it changes, which needs root). The build folder is
# build/package (build/arm64/package for arm64) unless given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/release.sh"

usage() {
  echo "Usage: $0 [--arch arm64] [--build-dir DIR]" >&2
  exit 1
}

arm64=false
build=
while [ $# -gt 0 ]; do
  case $1 in
    --arch)
      [ "${2:-}" = arm64 ] || usage
      arm64=true
      shift 2
      ;;
    --build-dir)
      [ -n "${2:-}" ] || usage
      build=$(realpath -m "$2")
      shift 2
      ;;
    *) usage ;;
  esac
done

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
export_source_date_epoch
# What the build makes gets the usual modes, whatever the caller's umask: the
# package's folders and its archive's members carry them.
umask 022
arch=$(dpkg --print-architecture)
# Paths of this tree are written as relative to it wherever the compiler
# would write them (__FILE__, debug information).
prefix_maps=(-ffile-prefix-map="$root"=.)
cross=()
if $arm64; then
  source "$root/tools/lib/arm64.sh"
  ensure_packages "${ARM64_PACKAGES[@]}"
  make_arm64_sysroot
  arch=arm64
  build=${build:-$arm64_build/package}
  # Headers of the root are named as on an arm64 system, wherever the root is.
  prefix_maps+=(-ffile-prefix-map="$arm64_sysroot"=)
  # The libraries are the root's, and so are their packages: dpkg-shlibdeps
  # looks in the root's library folders (/lib before /usr/lib, as on the
  # target) and asks the copy of the root's dpkg database that names their
  # files by their paths here; dpkg-buildflags gives the flags for arm64.
  cross=(
    -DCMAKE_TOOLCHAIN_FILE="$arm64_toolchain" -DCMAKE_SYSROOT="$arm64_sysroot"
    -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64
    -DCPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS="$arm64_sysroot/lib/aarch64-linux-gnu;$arm64_sysroot/usr/lib/aarch64-linux-gnu"
  )
  export DEB_HOST_ARCH=arm64 DPKG_ADMINDIR="$arm64_dpkg_database"
fi
build=${build:-$root/build/package}
# The build folder, wherever it is, is written as build: the compiler's
# working folder is part of the debug information the build ID sums up.
prefix_maps+=(-ffile-prefix-map="$build"=build)
# Hardened as Debian hardens its own packages, with every hardening feature
# dpkg-buildflags knows. Given on every run, since CMake reads the flags from
# the environment only when it first configures a build.
flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS) ${prefix_maps[*]}" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DWIRE_ORBIT_TESTS=OFF -DWIRE_ORBIT_BENCHMARKS=OFF "${cross[@]}" --log-level=WARNING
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
if [ -d "$root/build/windows" ]; then
  find "$root/build/windows" -maxdepth 1 -name 'wire-orbit-*-windows-x86_64.zip' -printf 'Windows zip: %p\n'
fi
