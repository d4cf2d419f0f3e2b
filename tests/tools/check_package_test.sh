#!/usr/bin/env bash
# The package's tests run by autopkgtest, with fakes of autopkgtest,
# mmdebstrap and unshare: which tests run on which release and architecture,
# the root each test bed is unpacked from (made by mmdebstrap, kept a day),
# the arm64 ones inside the namespace that registers qemu, the tree a built
# copy of the committed one; autopkgtest's status and results come back and
# its scratch folder goes.
source "$(dirname "$0")/fakes.sh"

# autopkgtest records what it was given and where it ran; exits with the
# status in the file "status".
fake autopkgtest '
{ echo "TMPDIR=$TMPDIR"; echo "args=$*"; } >"'"$scratch"'/autopkgtest.seen"
while [ "$1" != -- ]; do
  case $1 in --output-dir) out=$2 ;; */) tree=$1 ;; esac
  shift
done
[ -f "$tree/debian/files" ] && [ -f "$tree/debian/tests/control" ] && cp -r "$tree" "'"$scratch"'/tree.seen" || exit 20
mkdir -p "$out" && echo "isolation PASS" >"$out/summary"
exit "$(cat "'"$scratch"'/status")"'
fake_mmdebstrap
# unshare records its arguments and runs the command after its options, but
# for the namespace script, whose mounts it leaves out.
fake unshare '
echo "$*" | tr "\n" " " >>"'"$scratch"'/unshare.seen"
echo >>"'"$scratch"'/unshare.seen"
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do shift; done
[ "$1 $2" != "sh -c" ] || shift 4
exec "$@"'
fake_builder
fake dpkg-query 'echo "install ok installed"'
# The package's architecture is in its name.
fake dpkg-deb '[ "$1" = --field ] && [ "$3" = Architecture ] && basename "$2" .deb | sed "s/.*_//"'

# A committed tree with the command, its libraries and the package's tests.
repo="$scratch/repo"
mkdir -p "$repo/tools/lib" "$repo/debian/tests" "$repo/debian/source"
cp "$repository"/tools/{check_package.sh,source_package.sh,source_tarball.py} "$repo/tools/"
cp "$repository"/tools/lib/{common,build_user,arm64_namespace,debian_archive,release,roots}.sh "$repo/tools/lib/"
cp "$repository/debian/changelog" "$repository/debian/control" "$repo/debian/"
echo "3.0 (quilt)" >"$repo/debian/source/format"
cp "$repository/debian/tests/control" "$repo/debian/tests/"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m one
echo "not committed" >"$repo/debian/tests/uncommitted"
for arch in amd64 arm64; do
  echo "a package" >"$scratch/wire-orbit_1.0.0-1_$arch.deb"
done
echo 0 >"$scratch/status"
echo none >"$scratch/fault"

run_check() {
  rm -f "$scratch"/{autopkgtest,mmdebstrap,unshare}.seen
  rm -rf "$scratch/tree.seen"
  WIRE_ORBIT_BUILD_USER=builder "$repo/tools/check_package.sh" "$@" >"$scratch/out" 2>&1
}
tests_run() {
  sed -n 's/^args=//p' "$scratch/autopkgtest.seen" | grep -o -- '--test-name=[^ ]*' | cut -d= -f2 | paste -sd' '
}

# Release | package's architecture | tests named | tests run | under qemu
while IFS='|' read -r release arch named expected qemu; do
  # shellcheck disable=SC2086 # the tests named are a list of words
  run_check "$release" "$scratch/wire-orbit_1.0.0-1_$arch.deb" $named && passed=true || passed=false
  check "$release $arch ${named:-by default}: passes" $passed
  check "$release $arch ${named:-by default}: runs $expected" [ "$(tests_run)" = "$expected" ]
  check "$release $arch: in test beds of the ${release}-$arch root" grep -q \
    "^args=--apt-upgrade .* -- unshare --release $release --arch $arch --tarball $scratch/home/.cache/autopkgtest/$release-$arch.tar$" \
    "$scratch/autopkgtest.seen"
  for command in autopkgtest mmdebstrap; do
    registered=no
    grep -q "^--map-auto --map-root-user --user --mount -- sh -c .*qemu-aarch64.conf >/proc/sys/fs/binfmt_misc/register.* $command " \
      "$scratch/unshare.seen" 2>/dev/null && registered=yes
    check "$release $arch: $command in a namespace of its own that registers qemu: $qemu" [ "$registered" = "$qemu" ]
  done
done <<'CASES'
bookworm|amd64||isolation install-remove-purge program run-command|no
trixie|amd64||isolation install-remove-purge program run-command desktops|no
bookworm|arm64||isolation install-remove-purge program|yes
trixie|amd64|test-command|test-command|no
CASES

check "the tests take a built tree: debian/files" [ -f "$scratch/tree.seen/debian/files" ]
check "of the committed tree, and nothing else" [ ! -e "$scratch/tree.seen/debian/tests/uncommitted" ]
work=$(sed -n 's/^TMPDIR=//p' "$scratch/autopkgtest.seen")
check "autopkgtest works in a scratch folder of /var/tmp, removed at the end" \
  bash -c '[[ $1 == /var/tmp/wire-orbit-check.* ]] && [ ! -e "$1" ]' - "$work"
check "its results land in the tree, by release, architecture and tests named" \
  grep -q PASS "$repo/build/check-package/trixie-amd64-test-command/summary"
if [ "$(id -u)" -eq 0 ]; then
  check "as root, the tests run as WIRE_ORBIT_BUILD_USER" grep -qx builder "$scratch/runuser.seen"
fi

# The roots: each made once, of mmdebstrap's minbase with apt-utils, the arm64
# one under qemu; kept a day.
cache="$scratch/home/.cache/autopkgtest"
check "each root is made once and kept" bash -c '[ "$(ls "$1" | paste -sd" ")" = "bookworm-amd64.tar bookworm-arm64.tar trixie-amd64.tar" ]' - "$cache"
# A variable of the caller's named force is neither run nor taken for --force.
force="touch $scratch/force-ran" run_check bookworm "$scratch/wire-orbit_1.0.0-1_amd64.deb"
check "a root less than a day old is taken as it is" [ ! -e "$scratch/mmdebstrap.seen" ]
check "whatever the caller's environment holds" [ ! -e "$scratch/force-ran" ]
touch -d '25 hours ago' "$cache/bookworm-amd64.tar"
run_check bookworm "$scratch/wire-orbit_1.0.0-1_amd64.deb"
check "an older one is made again: a minimal bookworm root with apt-utils" grep -q \
  -- "--mode=unshare --variant=minbase --architectures=amd64 --include=apt-utils --format=tar bookworm .*deb http://mirror.example.org/debian/ bookworm main" \
  "$scratch/mmdebstrap.seen"
check "from the machine's Debian archive, with the release's updates" grep -q "bookworm-updates main" "$scratch/mmdebstrap.seen"

# The fault | the status the command must end with | what it must say
while IFS='|' read -r fault status said; do
  rm -f "$cache/trixie-amd64.tar"
  case $fault in
    "autopkgtest fails") echo 4 >"$scratch/status" ;;
    *) echo "$fault" >"$scratch/fault" ;;
  esac
  run_check trixie "$scratch/wire-orbit_1.0.0-1_amd64.deb" && ended=0 || ended=$?
  check "when $fault, the command ends with status $status" [ "$ended" = "$status" ]
  check "saying: $said" grep -qF "$said" "$scratch/out"
  echo 0 >"$scratch/status"
  echo none >"$scratch/fault"
done <<'CASES'
autopkgtest fails|4|autopkgtest's log and the tests' output:
mmdebstrap fails|1|mmdebstrap could not make the trixie amd64 root
CASES
check "a root that could not be made leaves nothing in the cache" [ -z "$(ls "$cache" | grep trixie)" ]
finish
