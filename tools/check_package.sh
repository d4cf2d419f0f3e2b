#!/usr/bin/env bash
# Runs the package's tests (debian/tests/control) on the .deb given, with
# autopkgtest's unshare backend, as the builder, in test beds of minimal
# roots of the release given, arm64 ones under qemu (docs/packaging.md).
# Without tests named, it runs those the release and architecture can.
#
# Usage: tools/check_package.sh RELEASE wire-orbit_<version>_<arch>.deb [TEST]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/build_user.sh"
source "$root/tools/lib/arm64_namespace.sh"
source "$root/tools/lib/debian_archive.sh"
source "$root/tools/lib/roots.sh"
if [ $# -lt 2 ]; then
  echo "Usage: $0 RELEASE DEB [TEST]..." >&2
  exit 2
fi
release=$1 deb=$2
shift 2
ensure_packages "${PACKAGE_TEST_PACKAGES[@]}"
arch=$(dpkg-deb --field "$deb" Architecture)
results="$root/build/check-package/$release-$arch"
[ $# -eq 0 ] || results="$results-$(IFS=-; echo "$*")"
run=as_builder
[ "$arch" = "$(dpkg --print-architecture)" ] || run=in_arm64_namespace
# desktops drives the compositors of Debian 13 and later; under qemu the run
# command's build and the desktops would take too long; test-command takes
# minutes, and runs only when named.
if [ $# -eq 0 ]; then
  set -- isolation install-remove-purge program
  if [ "$run" = as_builder ]; then
    set -- "$@" run-command
    [ "$release" = bookworm ] || set -- "$@" desktops
  fi
fi

# On disk: a test bed of the test command takes a few GiB. In CI /var/tmp is
# the clone's own.
work=$(mktemp -d /var/tmp/wire-orbit-check.XXXXXXXX)
# A test bed that autopkgtest did not remove belongs to the builder's
# subordinate ids, which only a namespace of them may remove.
trap 'rm -rf "$work" 2>/dev/null || as_builder /tmp unshare --map-auto --map-root-user rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
dsc=$("$root/tools/source_package.sh" "$work/source")
dpkg-source --no-check --extract "$dsc" "$work/tree" >/dev/null
# An empty debian/files marks the tree built: autopkgtest builds nothing and
# installs the .deb given where a test asks for it.
: >"$work/tree/debian/files"
cp "$deb" "$work/"
# Open to the builder's subordinate ids, mmdebstrap's root among them.
chmod 755 "$work"
chown -R "$builder:" "$work"
# Minimal: the run and test commands' tests must find build-essential
# missing, which sbuild's roots hold.
tarball=$(root_tarball "$run" "$work" autopkgtest minbase "$release" "$arch")

echo "Testing $(basename "$deb") on $release: $*"
status=0
"$run" "$work" autopkgtest --apt-upgrade --output-dir "$work/results" "${@/#/--test-name=}" \
  "$work/$(basename "$deb")" "$work/tree/" -- unshare --release "$release" --arch "$arch" --tarball "$tarball" \
  </dev/null || status=$?
rm -rf "$results"
mkdir -p "$(dirname "$results")"
cp -r "$work/results" "$results"
echo "autopkgtest's log and the tests' output: $results"
exit "$status"
