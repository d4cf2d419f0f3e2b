#!/usr/bin/env bash
# The arm64 root: made again exactly when what goes into it changes, of the
# cross compiler's own GCC version, and the check that every library the
# program names comes with the package fails loudly when it learns nothing.
source "$(dirname "$0")/fakes.sh"
root="$scratch/tree"
source "$repository/tools/lib/arm64.sh"

# add_package ROOT NAME VERSION FILE...: NAME, for arm64, installed in the
# dpkg database of ROOT with the files given.
add_package() {
  local database="$1/var/lib/dpkg" name=$2 version=$3
  shift 3
  mkdir -p "$database/info"
  printf 'Package: %s\nStatus: install ok installed\nVersion: %s\nArchitecture: arm64\nMaintainer: x\nDescription: x\n\n' \
    "$name" "$version" >>"$database/status"
  printf '%s\n' "$@" >"$database/info/$name.list"
}
fixture="$scratch/fixture"
add_package "$fixture" libstdc++-12-dev 12.2.0-14+deb12u1 /usr/include/c++/12/vector
add_package "$fixture" libx11-6 2:1.8.4-2 /usr/lib/aarch64-linux-gnu/libX11.so.6
add_package "$fixture" libc6 2.36-9 /lib/aarch64-linux-gnu/libc.so.6

compiler() { fake aarch64-linux-gnu-g++ "[ \"\$1\" = -dumpfullversion ] && echo $1"; }

# The cross compiler's version chooses the C++ development files, and the
# root's must be of that version.
compiler 13.1.0
check "the root has the C++ development files of the compiler's major version" \
  grep -qw 'libstdc++-13-dev' <<<"$(arm64_root_packages)"
check "and no others" [ "$(grep -o 'libstdc++-[0-9]*-dev' <<<"$(arm64_root_packages)")" = libstdc++-13-dev ]
while read -r version expected; do
  compiler "$version"
  check_arm64_compiler "$fixture" 2>"$scratch/said" && status=0 || status=1
  check "GCC $version against the root's 12.2.0: $expected" [ "$status" = "$expected" ]
  [ "$status" = 1 ] && check "GCC $version: says what differs" grep -q "GCC $version.*libstdc++-1[23]-dev" "$scratch/said"
done <<'CASES'
12.2.0 0
12.3.0 1
13.1.0 1
CASES
fake aarch64-linux-gnu-g++ 'exit 1'
(check_arm64_compiler "$fixture" 2>/dev/null) && status=0 || status=1
check "no answer from the compiler fails the check" [ "$status" = 1 ]

# Every library the program names must come with a package apt installs;
# a program whose libraries cannot be read fails instead of passing unseen.
plan='Inst libc6 (2.36-9 Debian:12/stable [arm64])
Inst libx11-6 (2:1.8.4-2 Debian:12/stable [arm64])'
no_x11_plan='Inst libc6 (2.36-9 Debian:12/stable [arm64])'
needed() { printf ' 0x01 (NEEDED)  Shared library: [%s]\n' "$@"; }
while IFS='|' read -r readelf program_plan expected description; do
  fake aarch64-linux-gnu-readelf "$(declare -f needed)
$readelf"
  check_needed_packages "$scratch/program" "$fixture" "${!program_plan}" >"$scratch/said" 2>&1 && status=0 || status=1
  check "$description" [ "$status" = "$expected" ]
done <<'CASES'
needed libX11.so.6 libc.so.6|plan|0|every library comes with a package apt installs
exit 1|plan|1|readelf failing fails the check
echo 'There is no dynamic section in this file.'|plan|1|a program naming no library fails the check
needed libX11.so.6 libGLU.so.1|plan|1|a library in no package of the root fails the check
needed libX11.so.6 libc.so.6|no_x11_plan|1|a library whose package apt would not install fails the check
CASES
fake aarch64-linux-gnu-readelf "$(declare -f needed); needed libX11.so.6 libc.so.6"
check "each library is named with its package" \
  grep -qx '  libX11.so.6: libx11-6' <<<"$(check_needed_packages "$scratch/program" "$fixture" "$plan")"

# The root is kept by a key of its release, packages, mmdebstrap's command
# line and the compiler's version: each run that changes none of them reuses
# it, each that changes one makes a new root and removes the old.
# mmdebstrap, faked, counts its runs and writes the fixture as the root.
mirror="$scratch/mirror"
fake_apt_config
add_archive debian.list Debian Debian <<<"deb file://$mirror/ bookworm main"
# Namespaces, made for real in namespaces_test.sh, and subordinate ids,
# given in subordinate_ids_test.sh, are left out here.
run_unshared() { "$@"; }
ensure_subordinate_ids() { :; }
# MMDEBSTRAP_SECONDS slows it down.
fake mmdebstrap 'echo "$*" >>"'"$scratch"'/mmdebstrap-runs"
[ -e "'"$scratch"'/mmdebstrap-fails" ] && exit 1
sleep "${MMDEBSTRAP_SECONDS:-0}"
tar -c -C "'"$fixture"'" .'
compiler 12.2.0
runs() { wc -l <"$scratch/mmdebstrap-runs" 2>/dev/null || echo 0; }
make_arm64_sysroot >/dev/null
first=$(readlink -f "$arm64_sysroot")
check "the first run makes the root" [ "$(runs)" = 1 -a -f "$first/var/lib/dpkg/status" ]
check "mmdebstrap installs the root's packages from the mirror's release" \
  grep -q -- "--include=libc6-dev,.*,libstdc++-12-dev\( .*\)\? bookworm - deb file:/*$mirror/ bookworm main" "$scratch/mmdebstrap-runs"
check "the database's copy names the files by their paths here" \
  grep -qx "$arm64_sysroot/usr/lib/aarch64-linux-gnu/libX11.so.6" "$arm64_dpkg_database/info/libx11-6.list"
make_arm64_sysroot >/dev/null
check "an unchanged root is reused" [ "$(runs)" = 1 ]
while IFS='|' read -r change description; do
  before=$(readlink -f "$arm64_sysroot")
  made=$(runs)
  eval "$change"
  make_arm64_sysroot >/dev/null
  check "$description makes a new root" [ "$(runs)" = "$((made + 1))" ]
  check "$description: the link leads to it and the old root is gone" \
    [ "$(readlink -f "$arm64_sysroot")" != "$before" -a ! -e "$before" -a -d "$arm64_sysroot/var/lib/dpkg" ]
done <<'CASES'
ARM64_ROOT_PACKAGES+=(libxi-dev)|another package
ARM64_RELEASE=trixie|another release
ARM64_MMDEBSTRAP_OPTIONS+=(--skip=cleanup/apt)|another mmdebstrap option
add_archive debian.list Debian Debian <<<"deb file://$mirror-2/ trixie main"|another mirror
CASES

# Two commands started side by side (CI's parts) make a new root once and
# both find it whole: mmdebstrap, slowed, would otherwise be run twice, each
# removing the other's half-made root.
ARM64_ROOT_PACKAGES+=(libxext-dev)
made=$(runs)
export MMDEBSTRAP_SECONDS=1
(make_arm64_sysroot >/dev/null 2>&1) &
first_call=$!
(make_arm64_sysroot >/dev/null 2>&1) && second=0 || second=1
wait "$first_call" && first=0 || first=1
unset MMDEBSTRAP_SECONDS
check "side by side, both calls succeed" [ "$first$second" = 00 ]
check "side by side, the root is made once" [ "$(runs)" = "$((made + 1))" ]
check "side by side, the database's copy is whole" \
  grep -qx "$arm64_sysroot/usr/lib/aarch64-linux-gnu/libX11.so.6" "$arm64_dpkg_database/info/libx11-6.list"

# A root whose C++ files are not of the compiler's version is refused.
for version in 13.1.0 12.3.0; do
  compiler "$version"
  (make_arm64_sysroot >/dev/null 2>&1) && status=0 || status=1
  check "with GCC $version, the root of GCC 12.2.0 is refused" [ "$status" = 1 ]
done
check "GCC 13 asked for its own C++ files" grep -q 'libstdc++-13-dev' "$scratch/mmdebstrap-runs"

compiler 12.2.0
touch "$scratch/mmdebstrap-fails"
ARM64_ROOT_PACKAGES+=(libxrandr-dev)
(make_arm64_sysroot >/dev/null 2>&1) && status=0 || status=1
check "mmdebstrap failing fails the root" [ "$status" = 1 ]
check "and leaves nothing of it behind" [ -z "$(ls "$roots_dir")" ]
finish
