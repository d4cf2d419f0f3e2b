# Shared by the package's checks: the minimal roots its tests run in. sbuild's
# roots hold build-essential, which the run and test commands' tests must
# find missing, so these are mmdebstrap's minbase, with apt-utils, whose
# apt-ftparchive autopkgtest would otherwise install in every test bed to
# serve the package under test. Needs tools/lib/build_user.sh and
# tools/lib/arm64_namespace.sh.

# test_root SCRATCH RELEASE ARCH: prints the path of the builder's
# ~/.cache/autopkgtest/RELEASE-ARCH.tar, a root of the Debian release for the
# architecture, made again when older than a day; autopkgtest -U brings each
# test bed up to date with the archive. Its sources are the release, its
# updates and its security fixes from this machine's Debian archives. The
# arm64 root is made under qemu (in_arm64_namespace). mmdebstrap writes it in
# SCRATCH; it is renamed into place once complete, so that checks side by
# side, which may each make it, never take half a root.
test_root() {
  local scratch=$1 release=$2 arch=$3
  local cache="$builder_home/.cache/autopkgtest"
  local tarball="$cache/$release-$arch.tar" sources run=as_builder part
  if [ -n "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    echo "$tarball"
    return 0
  fi
  sources=$(debian_sources_list "$release") || return 1
  [ "$arch" = "$(dpkg --print-architecture)" ] || run=in_arm64_namespace
  echo "Making the minimal $release $arch root: $tarball" >&2
  local started=$SECONDS
  if ! "$run" "$scratch" mmdebstrap --quiet --mode=unshare --variant=minbase --architectures="$arch" \
    --include=apt-utils --format=tar "$release" "$scratch/root.tar" "$sources" </dev/null >&2 ||
    ! as_builder "$scratch" mkdir -p "$cache" ||
    ! part=$(as_builder "$scratch" mktemp "$tarball.XXXXXXXX") ||
    ! as_builder "$scratch" sh -c 'cp "$1" "$2" && mv "$2" "$3"' sh "$scratch/root.tar" "$part" "$tarball"; then
    [ -z "${part:-}" ] || as_builder "$scratch" rm -f "$part"
    echo "mmdebstrap could not make the $release $arch root" >&2
    return 1
  fi
  echo "The $release $arch root took $((SECONDS - started)) s" >&2
  echo "$tarball"
}
