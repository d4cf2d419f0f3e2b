#!/usr/bin/env bash
# ensure_packages installs what is missing, and only that, without ever
# waiting for an answer: as root and through sudo, which resets the
# environment as it does by default, apt-get runs with debconf's
# noninteractive front end. An apt that fails fails the command, in apt's
# own words. Where CI has installed every package before its parts started,
# a missing package fails the command instead, naming it.
#
# The fake apt keeps what it installed in a file that the fake dpkg-query
# reads. Its install asks a question, as a package's debconf script would,
# whenever another front end is in force; standard input stays open and
# silent, so a question that reaches it hangs until the time limit.
source "$(dirname "$0")/fakes.sh"
echo installed-before >"$scratch/installed"

fake dpkg-query 'grep -qx -- "${!#}" "'"$scratch"'/installed" && echo "install ok installed"'
fake sudo 'exec env -i PATH="$PATH" "$@"'
fake apt-get '
scratch="'"$scratch"'"
case " $* " in
  *" update "*) echo update >>"$scratch/updates" ;;
  *" build-dep "*) echo "${DEBIAN_FRONTEND:-unset} $*" >>"$scratch/build-deps" ;;
  *" install "*)
    echo "${DEBIAN_FRONTEND:-unset}" >>"$scratch/front-ends"
    if [ "${DEBIAN_FRONTEND:-}" != noninteractive ]; then
      read -r -p "Configure the package? " answer
    fi
    if [ -e "$scratch/broken" ]; then
      echo "E: Unable to locate package $(cat "$scratch/broken")" >&2
      exit 100
    fi
    printf "%s\n" "${@##-*}" | sed "1,/^install$/d" | sed "/^$/d" >>"$scratch/installed"
    ;;
esac'

# ensure PACKAGE...: ensure_packages in a shell of its own, its output in
# $scratch/out.
ensure() {
  timeout 60 bash -c 'source "$1/tools/lib/common.sh"; shift; ensure_packages "$@"' - "$repository" "$@" \
    >"$scratch/out" 2>&1
}

# Standard input that is open and silent: this test holds its write end.
mkfifo "$scratch/silence"
exec 9<>"$scratch/silence"

for uid in 0 1000; do
  fake id "[ \"\$1\" = -u ] && echo $uid"
  rm -f "$scratch/front-ends"
  check "as user $uid, the install ends without an answer" ensure "package-for-$uid" <"$scratch/silence"
  check "as user $uid, apt-get installs with the noninteractive front end" \
    grep -qx noninteractive "$scratch/front-ends"
done
fake id '[ "$1" = -u ] && echo 0'

ensure installed-before second-package
check "of the packages named, only the missing one is installed" \
  [ "$(grep -c . "$scratch/installed")" = 4 -a "$(tail -n 1 "$scratch/installed")" = second-package ]
rm "$scratch/updates"
check "with all of them installed, apt is not called" ensure installed-before second-package
check "not even for an update" [ ! -e "$scratch/updates" ]

echo no-such-package >"$scratch/broken"
ensure no-such-package && status=0 || status=$?
rm "$scratch/broken"
check "an install that fails fails the command" [ "$status" -ne 0 ]
check "in apt's own words" grep -q "Unable to locate package no-such-package" "$scratch/out"

# Where CI installed every package, its database is the machine's; a root's
# is another.
WIRE_ORBIT_PACKAGES_INSTALLED=$(stat -c %d:%i /var/lib/dpkg) ensure ci-forgot-this && status=0 || status=$?
check "a package missing after CI installed every package fails the command" [ "$status" -ne 0 ]
check "naming it and the list" grep -q "ci-forgot-this.*" "$scratch/out"
check "and nothing is installed" bash -c '! grep -qx ci-forgot-this "$1"' - "$scratch/installed"
WIRE_ORBIT_PACKAGES_INSTALLED=0:0 ensure in-a-root
check "in a root of its own, the command installs what it lacks" grep -qx in-a-root "$scratch/installed"

# ensure_build_depends: apt-get build-dep of the tree, for the profile given,
# only when dpkg-checkbuilddeps finds something missing; in CI, a failure.
fake dpkg-checkbuilddeps '[ -e "'"$scratch"'/build-deps" ] || { echo "Unmet build dependencies: cmake"; exit 1; }'
build_depends() {
  timeout 60 bash -c 'root=$1; source "$1/tools/lib/common.sh"; shift; ensure_build_depends "$@"' - "$repository" "$@" \
    >"$scratch/out" 2>&1
}
WIRE_ORBIT_PACKAGES_INSTALLED=$(stat -c %d:%i /var/lib/dpkg) build_depends nocheck && status=0 || status=$?
check "Build-Depends missing after CI installed everything fail the command" [ "$status" -ne 0 ]
check "naming what is missing" grep -q "Unmet build dependencies: cmake" "$scratch/out"
check "and nothing is installed" [ ! -e "$scratch/build-deps" ]
build_depends nocheck
check "missing Build-Depends are installed from the tree's control file, for the profile given" \
  grep -qx "noninteractive -qq -o DPkg::Lock::Timeout=600 build-dep -y --no-install-recommends -P nocheck $repository" \
  "$scratch/build-deps"
build_depends
check "once installed, apt is not called again" [ "$(grep -c . "$scratch/build-deps")" = 1 ]
finish
