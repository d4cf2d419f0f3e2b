#!/usr/bin/env bash
# Runs the package's tests (debian/tests/control says what each checks) on
# the .deb given with autopkgtest and its unshare backend, in throwaway
# minimal roots of the Debian release given (tools/lib/test_root.sh), as the
# builder (tools/lib/build_user.sh): a user with subordinate ids, whom the
# test beds' root user is on the host. An arm64 package is tested in arm64
# roots under qemu (tools/lib/arm64_namespace.sh). The tests take a copy of
# the committed tree, whose debian/files marks it built: autopkgtest builds
# nothing and installs the .deb given where a test asks for it.
#
# Without tests named, it runs those the release and architecture can:
# desktops is for Debian 13 and later, whose compositors it drives; under
# qemu the run command's build and the desktops would take too long.
# test-command runs only when named.
# autopkgtest's log and the tests' output land in
# build/check-package/RELEASE-ARCH/ (RELEASE-ARCH-TEST... with tests named).
#
# Usage: tools/check_package.sh RELEASE wire-orbit_<version>_<arch>.deb [TEST]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/build_user.sh"
source "$root/tools/lib/arm64_namespace.sh"
source "$root/tools/lib/debian_archive.sh"
source "$root/tools/lib/test_root.sh"
[ $# -ge 2 ] || { echo "Usage: $0 RELEASE DEB [TEST]..." >&2; exit 2; }
release=$1 deb=$2
shift 2
ensure_packages "${PACKAGE_TEST_PACKAGES[@]}"
arch=$(dpkg-deb --field "$deb" Architecture)
results="$root/build/check-package/$release-$arch"
[ $# -eq 0 ] || results="$results-$(IFS=-; echo "$*")"
if [ $# -eq 0 ]; then
  set -- isolation install-remove-purge program
  [ "$arch" != "$(dpkg --print-architecture)" ] || set -- "$@" run-command
  [ "$release" = bookworm ] || [ "$arch" != "$(dpkg --print-architecture)" ] || set -- "$@" desktops
fi

# On disk: a test bed of the test command takes a few GiB. In CI /var/tmp is
# the clone's own.
work=$(mktemp -d /var/tmp/wire-orbit-check.XXXXXXXX)
# A test bed that autopkgtest did not remove belongs to the builder's
# subordinate ids, which only a namespace of them may remove.
trap 'rm -rf "$work" 2>/dev/null || as_builder /tmp unshare --map-auto --map-root-user rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Open to the builder's subordinate ids, mmdebstrap's root among them.
chmod 755 "$work"
chown "$builder:" "$work"
tarball=$(test_root "$work" "$release" "$arch")

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
"$root/tools/source_tarball.py" "$root" "$work/source.tar.gz" "${version%-*}"
tar -xzf "$work/source.tar.gz" -C "$work"
tree="$work/wire-orbit-${version%-*}"
: >"$tree/debian/files"
cp "$deb" "$work/"
chown -R "$builder:" "$work"

tests=()
for test; do
  tests+=(--test-name "$test")
done
run=as_builder
[ "$arch" = "$(dpkg --print-architecture)" ] || run=in_arm64_namespace
echo "Testing $(basename "$deb") on $release: $*"
status=0
"$run" "$work" autopkgtest --apt-upgrade --output-dir "$work/results" "${tests[@]}" \
  "$work/$(basename "$deb")" "$tree/" -- unshare --release "$release" --arch "$arch" --tarball "$tarball" \
  </dev/null || status=$?
rm -rf "$results"
mkdir -p "$(dirname "$results")"
cp -r "$work/results" "$results"
echo "autopkgtest's log and the tests' output: $results"
exit "$status"
