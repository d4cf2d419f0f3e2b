# Shared by the commands that make the Debian roots which sbuild and
# autopkgtest unpack. Needs tools/lib/build_user.sh and debian_archive.sh.

# root_tarball RUN SCRATCH FOLDER VARIANT RELEASE ARCH [force]: prints the path
# of the builder's ~/.cache/FOLDER/RELEASE-ARCH.tar, mmdebstrap's root of the
# variant, made by RUN (as_builder, or in_arm64_namespace) in SCRATCH when
# older than a day, or forced; sbuild and autopkgtest -U update it in each bed.
# apt-utils serves sbuild's cross builds and autopkgtest's package under test.
# mmdebstrap writes it in SCRATCH, where a killed command leaves it; a copy
# is renamed into place once complete, so that commands side by side never
# take half a root.
root_tarball() {
  local run=$1 scratch=$2 variant=$4 release=$5 arch=$6 force=${7:-}
  local tarball="$builder_home/.cache/$3/$release-$arch.tar" sources part started=$SECONDS
  if [ "$force" = force ] || [ -z "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    sources=$(debian_sources_list "$release") || return 1
    echo "Making the $variant $release $arch root: $tarball" >&2
    if ! "$run" "$scratch" mmdebstrap --quiet --mode=unshare --variant="$variant" --architectures="$arch" \
      --include=apt-utils --format=tar "$release" "$scratch/root.tar" "$sources" </dev/null >&2 ||
      ! as_builder "$scratch" mkdir -p "${tarball%/*}" ||
      ! part=$(as_builder "$scratch" mktemp "$tarball.XXXXXXXX") ||
      ! as_builder "$scratch" sh -c 'cp "$1" "$2" && mv "$2" "$3"' sh "$scratch/root.tar" "$part" "$tarball"; then
      [ -z "${part:-}" ] || as_builder "$scratch" rm -f "$part"
      echo "mmdebstrap could not make the $release $arch root" >&2
      return 1
    fi
    echo "The $release $arch root took $((SECONDS - started)) s" >&2
  fi
  echo "$tarball"
}
