# Shared by the arm64 build, package and tests: the cross toolchain, the
# arm64 Debian root the program is built against and run in under qemu, and
# the release that root is of.
#
# Nothing of arm64 runs on the host itself: the root is unpacked, not
# installed, and its programs run under qemu-aarch64-static with the root
# given on its command line, so the host's dpkg keeps its one architecture
# and no binfmt handler is registered. Needs tools/lib/debian_archive.sh.

# Debian's release of Raspberry Pi OS bookworm, whose compiler (GCC 12) is
# the cross compiler's.
ARM64_RELEASE=bookworm
ARM64_PACKAGES=(cmake make g++-aarch64-linux-gnu qemu-user-static debootstrap debian-archive-keyring)
# What the root holds: the C and C++ development files of the cross compiler's
# version, the libraries the program and its tests are built against, and
# Mesa's driver to run them.
ARM64_ROOT_PACKAGES=(
  libc6-dev libstdc++-12-dev
  libx11-dev libgl-dev libglx-dev libopengl-dev libglu1-mesa-dev libglut-dev
  libgtest-dev libgmock-dev
  libgl1-mesa-dri libglx-mesa0
)

arm64_build="$root/build/arm64"
arm64_sysroot="$arm64_build/sysroot"
arm64_toolchain="$root/cmake/aarch64-linux-gnu.cmake"
# The root's dpkg database; see unpack_arm64_packages.
arm64_dpkg_database="$arm64_build/dpkg"

# Makes the arm64 root with debootstrap's first stage, from this machine's
# Debian mirror, and completes it by unpacking every package downloaded:
# the second stage would run arm64 programs. Kept in build/arm64/sysroot,
# where it is renamed only once complete, with its dpkg database beside it;
# the packages stay in build/arm64/packages, so that a new root needs only
# the archive's index.
make_arm64_sysroot() {
  [ -d "$arm64_sysroot" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Making the arm64 root needs root, for debootstrap." >&2
    return 1
  fi
  local mirror
  mirror=$(require_debian_archive_uri Debian) || return 1
  local partial="$arm64_build/sysroot.partial"
  local log="$arm64_build/debootstrap.log"
  mkdir -p "$arm64_build/packages"
  rm -rf --one-file-system "$partial" "$arm64_dpkg_database"
  echo "Making an arm64 $ARM64_RELEASE root with debootstrap from $mirror"
  local include
  include=$(IFS=,; echo "${ARM64_ROOT_PACKAGES[*]}")
  if ! debootstrap --arch=arm64 --foreign --variant=minbase --include="$include" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg --cache-dir="$arm64_build/packages" "$ARM64_RELEASE" "$partial" "$mirror" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    return 1
  fi
  unpack_arm64_packages "$partial"
  mv "$partial" "$arm64_sysroot"
}

# Unpacks every package debootstrap downloaded into the root, keeping the
# links of its merged /usr, and records it in a dpkg database of the root's
# own for dpkg-shlibdeps, which finds the package of each library the
# program needs with dpkg-query --search and then reads that package's
# symbols or shlibs file. It finds the libraries in the root, so the
# database records the files by their paths on the host, under
# build/arm64/sysroot. The libraries' links that name a file by its absolute
# path are made relative, so that they lead to the root's own files when
# the cross linker follows them from the host.
unpack_arm64_packages() {
  local target=$1
  local database="$arm64_dpkg_database.partial"
  rm -rf "$database"
  mkdir -p "$database/info" "$database/updates"
  : >"$database/status"
  # The layout that names the files of a package by its architecture too.
  echo 1 >"$database/info/format"
  local control="$database/control"
  local deb package name kind
  for deb in "$target"/var/cache/apt/archives/*.deb; do
    rm -rf "$control"
    dpkg-deb -e "$deb" "$control"
    package=$(awk '/^Package:/ { print $2 }' "$control/control")
    # dpkg's own name for the files of a package that every architecture
    # may have installed side by side.
    name=$package
    grep -qx 'Multi-Arch: same' "$control/control" && name="$package:arm64"
    awk '{ print } /^Package:/ { print "Status: install ok installed" } END { print "" }' \
      "$control/control" >>"$database/status"
    for kind in shlibs symbols; do
      [ -f "$control/$kind" ] && cp "$control/$kind" "$database/info/$name.$kind"
    done
    # tar names each file as it unpacks it.
    dpkg-deb --fsys-tarfile "$deb" | tar -xv --keep-directory-symlink -C "$target" |
      awk -v root="$arm64_sysroot" '{ sub(/^\./, ""); sub(/\/$/, ""); print root $0 }' >"$database/info/$name.list"
    rm "$deb"
  done
  rm -rf "$control"
  local link
  while IFS= read -r -d '' link; do
    ln -sfnr "$target$(readlink "$link")" "$link"
  done < <(find "$target/usr/lib" -type l -lname '/*' -print0)
  mv "$database" "$arm64_dpkg_database"
}
