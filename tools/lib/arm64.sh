# Shared by the arm64 build, package and tests: the cross toolchain, the
# arm64 Debian root the program is built against and run in under qemu, and
# the release that root is of.
#
# Nothing of arm64 runs on the host itself: the root's packages are installed
# by the host's dpkg, and its programs run under qemu-aarch64-static with the
# root given on its command line, so the host's dpkg keeps its one
# architecture and no binfmt handler is registered.
source "$(dirname "${BASH_SOURCE[0]}")/debian_archive.sh"
source "$(dirname "${BASH_SOURCE[0]}")/root_cache.sh"
source "$(dirname "${BASH_SOURCE[0]}")/namespaces.sh"

# Debian's release of Raspberry Pi OS bookworm, whose compiler (GCC 12) is
# the cross compiler's.
ARM64_RELEASE=bookworm
ARM64_PACKAGES=(cmake make g++-aarch64-linux-gnu qemu-user-static mmdebstrap uidmap passwd debian-archive-keyring)
# What the root holds besides the C++ development files of the cross
# compiler's version (see arm64_root_packages): the C development files, the
# libraries the program and its tests are built against, Mesa's driver to
# run them, and debconf, in whose database in the root the maintainer scripts
# of libc6 and x11-common keep their answers.
ARM64_ROOT_PACKAGES=(
  libc6-dev
  libx11-dev libgl-dev libglx-dev libopengl-dev libglu1-mesa-dev libglut-dev
  libgtest-dev libgmock-dev
  libgl1-mesa-dri libglx-mesa0
  debconf
)
# How mmdebstrap makes the root (see make_arm64_root), besides its packages
# and sources.
ARM64_MMDEBSTRAP_OPTIONS=(--mode=chrootless --variant=custom --architectures=arm64
  --keyring="$DEBIAN_KEYRING" --dpkgopt=force-unsafe-io --skip=output/dev)

arm64_build="$root/build/arm64"
# The root in use: a link to the one in build/roots named by its key.
arm64_sysroot="$arm64_build/sysroot"
arm64_toolchain="$root/cmake/aarch64-linux-gnu.cmake"
# A copy of the root's dpkg database for dpkg-shlibdeps; see
# copy_arm64_database.
arm64_dpkg_database="$arm64_build/dpkg"

# The major version of the cross compiler, which comes from the host.
arm64_compiler_major() {
  local version
  version=$(aarch64-linux-gnu-g++ -dumpfullversion) || return 1
  echo "${version%%.*}"
}

# Prints the root's packages on one line: ARM64_ROOT_PACKAGES and the C++
# development files of the cross compiler's major version, which bring the
# C++ library and the sanitizers' libraries that what it builds runs with.
arm64_root_packages() {
  local major
  major=$(arm64_compiler_major) || return 1
  echo "${ARM64_ROOT_PACKAGES[*]} libstdc++-$major-dev"
}

# Fails, naming both, unless the root's C++ development files are of the
# cross compiler's own GCC version: the compiler and its headers come from
# the host, the libraries its programs run with from the root.
check_arm64_compiler() {
  local sysroot=$1 compiler major installed upstream
  compiler=$(aarch64-linux-gnu-g++ -dumpfullversion) || return 1
  major=${compiler%%.*}
  installed=$(dpkg-query --root="$sysroot" -W -f '${Version}' "libstdc++-$major-dev:arm64" 2>/dev/null || true)
  upstream=${installed#*:}
  upstream=${upstream%-*}
  if [ "$upstream" != "$compiler" ]; then
    echo "The cross compiler is GCC $compiler, but the arm64 root has" \
      "${installed:+libstdc++-$major-dev $installed}${installed:-no libstdc++-$major-dev}" >&2
    return 1
  fi
}

# Makes sure build/arm64/sysroot is the arm64 root of ARM64_RELEASE with the
# root's packages and of the cross compiler's version. The root is made once
# for each key of what goes into it (tools/lib/root_cache.sh): a change of
# release, packages, mmdebstrap's options, mirror, keyring or compiler makes
# a new one. Commands started side by side (CI's parts) take turns, and one
# that finds the root and its database in place changes nothing, so that it
# cannot pull them from under another's build.
make_arm64_sysroot() {
  mkdir -p "$arm64_build"
  (
    flock 9
    update_arm64_sysroot
  ) 9>>"$arm64_build/sysroot.lock"
}

update_arm64_sysroot() {
  local mirror packages compiler key path
  mirror=$(require_debian_archive_uri Debian) || return 1
  packages=$(arm64_root_packages) || return 1
  compiler=$(aarch64-linux-gnu-g++ -dumpfullversion) || return 1
  local options=("${ARM64_MMDEBSTRAP_OPTIONS[@]}" --include="${packages// /,}")
  local sources="deb $mirror $ARM64_RELEASE main"
  key=$(root_key "release $ARM64_RELEASE" "options ${options[*]}" "$sources" "compiler $compiler" \
    "keyring $(sha256sum <"$DEBIAN_KEYRING")")
  path=$(root_path arm64-sysroot "$key")
  if [ ! -d "$path" ]; then
    make_arm64_root "$path" "$sources" "${options[@]}" || return 1
  fi
  check_arm64_compiler "$path" || return 1
  if [ "$(readlink -f "$arm64_sysroot")" != "$(readlink -f "$path")" ]; then
    # An earlier root, kept here as a folder, gives way to the link.
    [ -L "$arm64_sysroot" ] || rm -rf --one-file-system "$arm64_sysroot"
    ln -sfnr "$path" "$arm64_sysroot"
  fi
  copy_arm64_database "$path"
}

# make_arm64_root PATH SOURCES MMDEBSTRAP-OPTION...: makes the root in PATH
# with mmdebstrap's chrootless mode from the sources line given: the host's
# apt and dpkg install the packages into the root, keeping its dpkg database,
# and run their maintainer scripts with the root in DPKG_ROOT. mmdebstrap
# runs in namespaces of its own as an unprivileged root (run_unshared), so
# that no maintainer script can change the host, and writes the root as a
# tarball, unpacked here and renamed once complete.
make_arm64_root() {
  local path=$1 sources=$2
  shift 2
  local partial="$path.partial" log="$arm64_build/mmdebstrap.log"
  ensure_subordinate_ids || return 1
  rm -rf --one-file-system "$partial"
  mkdir -p "$partial"
  echo "Making an arm64 $ARM64_RELEASE root with mmdebstrap: $sources"
  if ! run_unshared mmdebstrap "$@" "$ARM64_RELEASE" - "$sources" 2>"$log" | tar -x -C "$partial"; then
    tail -n 20 "$log" >&2
    rm -rf --one-file-system "$partial"
    return 1
  fi
  mv "$partial" "$path"
}

# dpkg-shlibdeps finds the program's libraries in the root from the host and
# asks dpkg-query which package ships each by the path it found it at. The
# root's database names each file by its path in the root; its copy in
# build/arm64/dpkg names it by its path on the host, under
# build/arm64/sysroot. Copied again only for another root (its path given),
# into a new folder put in place when complete.
copy_arm64_database() {
  local made_from="$arm64_dpkg_database/made-from"
  [ "$(cat "$made_from" 2>/dev/null)" != "$1" ] || return 0
  rm -rf "$arm64_dpkg_database.partial"
  cp -a "$arm64_sysroot/var/lib/dpkg" "$arm64_dpkg_database.partial"
  prefix=$arm64_sysroot perl -pi -e 's/^/$ENV{prefix}/' "$arm64_dpkg_database.partial"/info/*.list
  echo "$1" >"$arm64_dpkg_database.partial/made-from"
  rm -rf "$arm64_dpkg_database"
  mv "$arm64_dpkg_database.partial" "$arm64_dpkg_database"
}

# Prints the shared libraries the arm64 program given names (its NEEDED
# entries), one a line. Fails, saying why, when readelf cannot read the
# program or it names none: a program built here names the C library at least.
arm64_needed_libraries() {
  local dynamic libraries
  if ! dynamic=$(aarch64-linux-gnu-readelf -d "$1"); then
    echo "readelf could not read $1" >&2
    return 1
  fi
  libraries=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
  if [ -z "$libraries" ]; then
    echo "$1 names no shared library" >&2
    return 1
  fi
  echo "$libraries"
}

# Fails unless, for every library the arm64 program given names, the package
# that ships it in the root given is among those apt would install by the
# plan given (apt-get --simulate's output); prints each library's package.
check_needed_packages() {
  local program=$1 sysroot=$2 plan=$3 libraries library owner missing=0
  libraries=$(arm64_needed_libraries "$program") || return 1
  while IFS= read -r library; do
    owner=$(dpkg-query --root="$sysroot" -S "*/$library" 2>/dev/null | sed -n '1s/:.*//p' || true)
    if [ -n "$owner" ] && grep -q "^Inst $owner " <<<"$plan"; then
      echo "  $library: $owner"
    else
      echo "  $library: ${owner:-in no package of the root}, which apt would not install" >&2
      missing=1
    fi
  done <<<"$libraries"
  return "$missing"
}
