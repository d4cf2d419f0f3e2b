#!/usr/bin/env bash
# Checks that every release artifact is reproducible: builds each twice with
# Debian's reprotest, the second build varied, and compares the two with
# diffoscope. Passes only when all of them are identical; otherwise prints
# what diffoscope found to differ.
#
#  1. The source tarball, the Windows installer and the Windows zip: the
#     tree's files, packed as a release packs them and unpacked, are packed
#     again and built, the second time at another path, clock, umask,
#     locale, time zone, kernel version (setarch), HOME, PATH and
#     environment, and as another user (nobody). freeglut's source, fetched
#     and checked once, is handed to both, and each builds it. The tarball
#     built must be the one this tree packs to.
#  2. The Debian package: reprotest builds the source package
#     (tools/source_package.sh) with dpkg-buildpackage, varied as above.
#  3. The packages as a release builds them (tools/sbuild.sh), for amd64 and
#     cross-built for arm64, each once from a clone of this tree and once
#     from a clone of it at another path, started from /, with
#     DEB_BUILD_OPTIONS, DEB_CXXFLAGS_APPEND and DEB_LDFLAGS_MAINT_APPEND in
#     the caller's environment and core.autocrlf and export-ignore in the
#     clone's own git settings: the two must be the same bytes.
#
# Usage: tools/check_reproducible.sh
# Works in build/reproducible. Needs root, for reprotest's change of user,
# and installs what it needs, the package's Build-Depends among them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/release.sh"
source "$root/tools/lib/windows.sh"
source "$root/tools/lib/windows_installer.sh"

VARIATIONS="-all,+environment,+build_path,+home,+exec_path,+locales,+time,+timezone,+umask,+kernel"
OTHER_USER="+user_group,user_group.available+=nobody:nogroup"

ensure_packages "${REPRODUCIBILITY_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINDOWS_INSTALLER_PACKAGES[@]}"
ensure_build_depends nocheck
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
# folder or .dsc, the build command (auto: reprotest's own for a .dsc), the
# artifacts' pattern (empty: reprotest's own), the variations besides
# VARIATIONS, and any more options for reprotest. diffoscope's report of
# any difference is kept in build/reproducible/NAME and summed up here: every
# member that differed, then the report's first lines.
reprotest_twice() {
  local name=$1 source=$2 command=$3 artifacts=$4 variations="$VARIATIONS,$5"
  shift 5
  local store="$work/$name" log="$work/$name.log" started=$SECONDS
  echo "== $name: two builds of ${artifacts:-$source}"
  if PATH="$work/bin:$PATH" reprotest --min-cpus=2 --variations="$variations" --store-dir="$store" \
    --build-command="$command" "$@" "$source" ${artifacts:+"$artifacts"} >"$log" 2>&1; then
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
"$root/tools/source_tarball.py" "$root" "$work/source.tar.gz" "$version"
mkdir "$work/source"
tar -xzf "$work/source.tar.gz" -C "$work/source"
tree="$work/source/wire-orbit-$version"
build_freeglut
deps=${windows_deps#"$root"/}
mkdir -p "$tree/$deps"
cp -a "$windows_deps/src" "$tree/$deps/"

failed=()
reprotest_twice release "$tree" \
  "mkdir -p out && tools/source_tarball.py . out/wire-orbit-$version.tar.gz $version && tools/windows.sh >windows.out && tail -n 2 windows.out | xargs cp -t out/" \
  "out/*" "$OTHER_USER" || failed+=(release)
# reprotest keeps the first build's artifacts under control/source-root; cmp
# fails when either file is missing.
built="$work/release/control/source-root/out/wire-orbit-$version.tar.gz"
if ! cmp -s "$work/source.tar.gz" "$built"; then
  echo "The tarball made from the unpacked tarball is missing or not the tarball it came from" >&2
  failed+=(tarball)
fi

# reprotest unpacks the source package and builds it with dpkg-buildpackage,
# its preset for a .dsc; the test suite runs in the other checks.
dsc=$("$root/tools/source_package.sh" "$work/source-package" | tail -n 1)
reprotest_twice deb "$dsc" auto "" "$OTHER_USER" \
  --auto-preset-expr='_.str_replace.build_command("dpkg-buildpackage", "DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -Pnocheck")' ||
  failed+=(deb)

# The release's packages, as tools/sbuild.sh builds them, from two clones of
# this tree's commit at different paths: the second started from /, with
# the caller's DEB_BUILD_OPTIONS and flags set, and with git settings of the
# clone's own that change what git archive gives.
clones=$(mktemp -d)
trap 'rm -rf "$clones"' EXIT
commit=$(git -C "$root" rev-parse HEAD)
git clone -q --no-checkout "$root" "$clones/one"
git -C "$clones/one" checkout -q --detach "$commit"
git clone -q --no-checkout "$root" "$clones/other/wire-orbit"
git -C "$clones/other/wire-orbit" checkout -q --detach "$commit"
# Set once checked out, as a user might later: the scripts stay runnable,
# and git status stays clean.
git -C "$clones/other/wire-orbit" config core.autocrlf true
echo "README.md export-ignore" >"$clones/other/wire-orbit/.git/info/attributes"
# release_package NAME [SBUILD-OPTION...]: builds the bookworm package in
# both clones with the options given, and compares the two.
release_package() {
  local name=$1 started=$SECONDS first second
  shift
  echo "== $name: tools/sbuild.sh $* bookworm in two clones"
  first=$(cd "$clones/one" && tools/sbuild.sh "$@" bookworm | tail -n 1)
  second=$(cd / && DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-O0 DEB_LDFLAGS_MAINT_APPEND=-Wl,-s \
    "$clones/other/wire-orbit/tools/sbuild.sh" "$@" bookworm | tail -n 1)
  if cmp -s "$first" "$second"; then
    echo "$name: identical ($((SECONDS - started)) s)"
  else
    echo "$name: the two builds differ ($((SECONDS - started)) s):" >&2
    diffoscope "$first" "$second" | head -n 80 >&2 || true
    failed+=("$name")
  fi
}
release_package "release package"
release_package "arm64 release package" --host arm64

if [ ${#failed[@]} -gt 0 ]; then
  echo "Not reproducible: ${failed[*]}" >&2
  exit 1
fi
echo "Every release artifact is reproducible: the source tarball, the amd64 and arm64 packages, the Windows installer and zip"
