#!/usr/bin/env bash
# Checks that every release artifact is reproducible: builds each twice with
# Debian's reprotest, the second build varied, and compares the two with
# diffoscope. Passes only when all of them are identical; otherwise prints
# what diffoscope found to differ.
#
#  1. The source tarball, the amd64 package, the Windows installer and the
#     Windows zip: the tree's
#     files, packed as a release packs them and unpacked, are built with
#     `tools/release.sh --no-arm64`, the second time at another path, clock,
#     umask, locale, time zone, kernel version (setarch), HOME, PATH and
#     environment, and as another user (nobody). freeglut's source, fetched
#     and checked once, is handed to both, and each builds it. The tarball
#     built must be the one this tree packs to.
#  2. The arm64 package, built by tools/package.sh --arch arm64 with the same
#     variations, but in another file order (disorderfs) instead of as
#     another user; the sources stay in this tree, since the arm64 root lies
#     under it and its dpkg database names the root's files by their paths
#     there. The build folder moves instead.
#
# Usage: tools/check_reproducible.sh
# Works in build/reproducible. Needs root the first time (the arm64 root) and
# for reprotest's change of user; installs what it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/release.sh"
source "$root/tools/lib/windows.sh"
source "$root/tools/lib/windows_installer.sh"
source "$root/tools/lib/arm64.sh"

VARIATIONS="-all,+environment,+build_path,+home,+exec_path,+locales,+time,+timezone,+umask,+kernel"
# The other user, and the file order (disorderfs), which does not go with it
# here: reprotest mounts disorderfs as the build's user, and /dev/fuse is
# root's alone.
OTHER_USER="+user_group,user_group.available+=nobody:nogroup"
FILE_ORDER="+fileordering"

ensure_packages "${REPRODUCIBILITY_PACKAGES[@]}" "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" \
  "${WINDOWS_PACKAGES[@]}" "${WINDOWS_INSTALLER_PACKAGES[@]}" "${ARM64_PACKAGES[@]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "reprotest builds as another user through sudo, which needs root here" >&2
  exit 1
fi
export_source_date_epoch
version=$(release_version)
work="$root/build/reproducible"
rm -rf --one-file-system "$work"
mkdir -p "$work"

# reprotest 0.7.23 runs `sudo -h localhost COMMAND` to change user, which
# Debian 12's sudo refuses ("a remote host may only be specified when listing
# privileges"). This sudo, first on reprotest's PATH, leaves that option out.
mkdir "$work/bin"
printf '%s\n' '#!/bin/sh' \
  'if [ "$1" = -h ] && [ "$2" = localhost ]; then shift 2; fi' \
  'exec /usr/bin/sudo "$@"' >"$work/bin/sudo"
chmod 755 "$work/bin/sudo"

# Builds twice with reprotest and compares. Arguments: a name, the source
# folder, the build command, the artifacts' pattern, the variations besides
# VARIATIONS. diffoscope's report of
# any difference is kept in build/reproducible/NAME and summed up here: every
# member that differed, then the report's first lines.
reprotest_twice() {
  local name=$1 source=$2 command=$3 artifacts=$4 variations="$VARIATIONS,$5"
  local store="$work/$name" log="$work/$name.log" started=$SECONDS
  echo "== $name: two builds of $artifacts"
  if PATH="$work/bin:$PATH" reprotest --min-cpus=2 --variations="$variations" --store-dir="$store" \
    --build-command="$command" "$source" "$artifacts" >"$log" 2>&1; then
    echo "$name: identical ($((SECONDS - started)) s)"
    return 0
  fi
  local report
  report=$(find "$store" -maxdepth 1 -name '*.diffoscope.out' -print -quit 2>/dev/null || true)
  if [ -z "$report" ]; then
    tail -n 40 "$log" >&2
    echo "$name: reprotest failed before it could compare; its log: $log" >&2
    return 1
  fi
  echo "$name: the two builds differ ($((SECONDS - started)) s). What differed:" >&2
  grep -E '^[│ ]*(├──|---|\+\+\+) ' "$report" | head -n 60 >&2 || true
  echo "-- the start of diffoscope's report ($report):" >&2
  head -n 80 "$report" >&2
  return 1
}

# The sources as a release packs them, and freeglut's source beside them.
pack_source_tree "$root" "$work/source.tar.gz" "$version"
mkdir "$work/source"
tar -xzf "$work/source.tar.gz" -C "$work/source"
tree="$work/source/wire-orbit-$version"
build_freeglut
deps=${windows_deps#"$root"/}
mkdir -p "$tree/$deps"
cp -a "$windows_deps/src" "$tree/$deps/"

failed=()
reprotest_twice release "$tree" "tools/release.sh --no-arm64" "build/release-$version/*" "$OTHER_USER" ||
  failed+=(release)
# reprotest keeps the first build's artifacts under control/source-root; cmp
# fails when either file is missing.
built="$work/release/control/source-root/build/release-$version/wire-orbit-$version.tar.gz"
if ! cmp -s "$work/source.tar.gz" "$built"; then
  echo "The tarball made from the unpacked tarball is missing or not the tarball it came from" >&2
  failed+=(tarball)
fi

# The arm64 root, made here if it is not yet: within reprotest it would be
# made under a faked clock, which the archive's signature does not survive.
make_arm64_sysroot
# The arm64 build's folder is its own tree, which reprotest moves, hands to
# the other user and shuffles. reprotest's clock for the first build is the
# newest time in that tree.
mkdir "$work/arm64-source"
echo "The arm64 package of $root is built in package/." >"$work/arm64-source/README"
touch -d "@$SOURCE_DATE_EPOCH" "$work/arm64-source/README"
reprotest_twice arm64 "$work/arm64-source" \
  "'$root/tools/package.sh' --arch arm64 --build-dir package" "package/wire-orbit_*_arm64.deb" "$FILE_ORDER" ||
  failed+=(arm64)

if [ ${#failed[@]} -gt 0 ]; then
  echo "Not reproducible: ${failed[*]}" >&2
  exit 1
fi
echo "Every release artifact is reproducible: the source tarball, the amd64 and arm64 packages, the Windows installer and zip"
