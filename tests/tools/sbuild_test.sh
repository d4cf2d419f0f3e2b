#!/usr/bin/env bash
# The package build in a Debian root, with a fake sbuild and lintian: sbuild
# gets none of the caller's environment (DEB_BUILD_OPTIONS, the DEB_*FLAGS*
# variables, the caller's folder), runs as the user running the command, or
# as WIRE_ORBIT_BUILD_USER through runuser when that is root, and builds the
# source package of the committed tree; the package and its path come back.
# --nocheck builds with the nocheck profile and DEB_BUILD_OPTIONS=nocheck.
# A failed build or a lintian finding fails the command, saying so.
source "$(dirname "$0")/fakes.sh"

# sbuild records what it saw and makes the package of the .dsc it was given.
fake sbuild '
{ echo "cwd=$PWD"; env | sort; echo "args=$*"; } >"'"$scratch"'/sbuild.seen"
arch=amd64
for arg; do case $arg in --build-dir=*) out=${arg#*=} ;; --host=*) arch=${arg#*=} ;; esac; done
[ -f "${@: -1}" ] || exit 1
[ "$(cat "'"$scratch"'/fault")" != "the build fails" ] || exit 2
echo "a package" >"$out/wire-orbit_1.0.0-1_$arch.deb"
echo "its buildinfo" >"$out/wire-orbit_1.0.0-1_$arch.buildinfo"'
fake lintian '
echo "TMPDIR=$TMPDIR" >"'"$scratch"'/lintian.seen"
[ "$(cat "'"$scratch"'/fault")" != "lintian finds something" ] || { echo "W: wire-orbit: a finding"; exit 2; }'
fake_builder
fake dpkg-source '
[ "$(cat "'"$scratch"'/fault")" != "dpkg-source fails" ] || { echo "dpkg-source: error: planted" >&2; exit 1; }
exec /usr/bin/dpkg-source "$@"'

# A committed tree with the commands and a changelog.
repo="$scratch/repo"
mkdir -p "$repo/tools/lib" "$repo/debian/source"
cp "$repository"/tools/{sbuild.sh,source_package.sh,source_tarball.py} "$repo/tools/"
cp "$repository"/tools/lib/{build_user,release}.sh "$repo/tools/lib/"
cp "$repository/debian/changelog" "$repository/debian/control" "$repo/debian/"
echo "3.0 (quilt)" >"$repo/debian/source/format"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m one

build() {
  (cd / && env DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-O0 DEB_LDFLAGS_MAINT_APPEND=-Wl,-s \
    WIRE_ORBIT_BUILD_USER=builder "$repo/tools/sbuild.sh" "$@") >"$scratch/out" 2>&1
}

echo none >"$scratch/fault"
build bookworm && built=true || built=false
check "the package is built" $built
deb="$repo/build/debs/bookworm-amd64/wire-orbit_1.0.0-1_amd64.deb"
check "its path is printed last" [ "$(tail -n 1 "$scratch/out")" = "$deb" ]
check "the package is there" grep -qx "a package" "$deb"
check "sbuild gets none of the caller's DEB_ variables" bash -c '! grep -q "^DEB_" "$1"' - "$scratch/sbuild.seen"
check "sbuild starts in the builder's home, not the caller's folder" grep -qx "cwd=$scratch/home" "$scratch/sbuild.seen"
check "sbuild builds the source package of the tree" grep -q "args=.*wire-orbit_1.0.0-1.dsc$" "$scratch/sbuild.seen"
check "in a fresh root of the release named" grep -q "args=--chroot-mode=unshare --dist=bookworm " "$scratch/sbuild.seen"
check "lintian keeps its scratch files in the build's own folder, which goes" \
  bash -c '. "$1" && [ -n "$TMPDIR" ] && [ ! -e "$TMPDIR" ]' - "$scratch/lintian.seen"
if [ "$(id -u)" -eq 0 ]; then
  check "as root, it builds as WIRE_ORBIT_BUILD_USER" grep -qx builder "$scratch/runuser.seen"
fi

# Options | the DEB_ variables sbuild gets | its options after the release
while IFS='|' read -r options variables args; do
  # shellcheck disable=SC2086 # the options are a list of words
  build $options bookworm && built=true || built=false
  arch=$(echo "$args" | sed -n 's/^--host=//p')
  check "$options: built, its path printed last" [ "$(tail -n 1 "$scratch/out")" = \
    "$repo/build/debs/bookworm-${arch:-amd64}/wire-orbit_1.0.0-1_${arch:-amd64}.deb" ]
  check "$options: sbuild gets ${variables:-no DEB_ variable}" \
    [ "$(grep '^DEB_' "$scratch/sbuild.seen" | paste -sd' ')" = "$variables" ]
  check "$options: sbuild builds with '$args'" \
    grep -q -- "args=--chroot-mode=unshare --dist=bookworm ${args:+$args }--jobs=" "$scratch/sbuild.seen"
done <<'CASES'
--nocheck|DEB_BUILD_OPTIONS=nocheck|--profiles=nocheck
--host arm64||--host=arm64
--nocheck --host arm64|DEB_BUILD_OPTIONS=nocheck|--host=arm64
CASES

# The fault | what the command must say
while IFS='|' read -r fault said; do
  echo "$fault" >"$scratch/fault"
  rm -f "$scratch/sbuild.seen"
  build bookworm && outcome=passes || outcome=fails
  check "the command fails when $fault" [ "$outcome" = fails ]
  check "saying: $said" grep -qF "$said" "$scratch/out"
done <<'CASES'
the build fails|sbuild failed; its log:
lintian finds something|W: wire-orbit: a finding
dpkg-source fails|dpkg-source: error: planted
CASES
check "and sbuild never starts without a source package" [ ! -e "$scratch/sbuild.seen" ]
finish
