#!/usr/bin/env bash
# Checks that the release's artifacts are reproducible: reprotest builds
# each twice, the second build varied (VARIATIONS below, and as the user
# nobody), and diffoscope compares them. Passes only when all are identical;
# otherwise prints what differed.
#  1. The source tarball, the Windows installer and the Windows zip, built
#     from the tree as a release packs it; freeglut's source, fetched once,
#     is handed to both builds. The tarball built must be the one this tree
#     packs to.
#  2. The Debian package, built from the source package
#     (tools/source_package.sh) with dpkg-buildpackage, without the tests.
# tools/check_rebuild.sh checks the packages as tools/sbuild.sh builds them.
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

VARIATIONS="-all,+environment,+build_path,+home,+exec_path,+locales,+time,+timezone,+umask,+kernel,+user_group"
VARIATIONS+=",user_group.available+=nobody:nogroup"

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

# reprotest_twice NAME SOURCE COMMAND ARTIFACTS [OPTION...]: builds SOURCE (a
# folder or a .dsc) twice with COMMAND (auto: reprotest's own for a .dsc),
# and compares the ARTIFACTS (empty: reprotest's own). diffoscope's report
# of any difference is kept in build/reproducible/NAME; every member that
# differed is named here.
reprotest_twice() {
  local name=$1 source=$2 command=$3 artifacts=$4
  shift 4
  local store="$work/$name" log="$work/$name.log" started=$SECONDS
  echo "== $name: two builds of ${artifacts:-$source}"
  if PATH="$work/bin:$PATH" reprotest --min-cpus=2 --variations="$VARIATIONS" --store-dir="$store" \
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
  echo "$name: the two builds differ ($((SECONDS - started)) s). What differed, from $report:" >&2
  grep -E '^[│ ]*(├──|---|\+\+\+) ' "$report" | head -n 60 >&2 || true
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
  "out/*" || failed+=(release)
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
reprotest_twice deb "$dsc" auto "" \
  --auto-preset-expr='_.str_replace.build_command("dpkg-buildpackage", "DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -Pnocheck")' ||
  failed+=(deb)

if [ ${#failed[@]} -gt 0 ]; then
  echo "Not reproducible: ${failed[*]}" >&2
  exit 1
fi
echo "Reproducible: the source tarball, the Windows installer and zip, and the source package's build"
