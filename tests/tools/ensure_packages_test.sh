#!/usr/bin/env bash
# ensure_packages installs what is missing:
# - without ever waiting for an answer: as root and through sudo, which
#   resets the environment as it does by default, apt-get runs with debconf's
#   noninteractive front end;
# - once, when two commands ask for the same package at the same time;
# - after another apt's update, which holds apt's lists, has ended;
# - after finishing an install that a killed dpkg left half done;
# and, where CI has installed every package before its parts started, fails
# instead, naming the package its list lacks.
#
# The fake apt keeps what it installed in a file that the fake dpkg-query
# reads. Its update holds a lock on the package lists, as apt's does, and
# fails at once when another holds it. Its install asks a question, as a
# package's debconf script would, whenever another front end is in force;
# standard input stays open and silent, so a question that reaches it hangs
# until the time limit. It refuses to install while an interrupted install
# is pending, as apt does, until dpkg --configure -a has run.
source "$(dirname "$0")/fakes.sh"
export WIRE_ORBIT_PACKAGES_LOCK="$scratch/packages.lock"
touch "$scratch/installed"

fake dpkg-query 'grep -qx -- "${!#}" "'"$scratch"'/installed" && echo "install ok installed"'
fake dpkg '[ "$*" = "--configure -a" ] && rm -f "'"$scratch"'/interrupted" && echo configured >>"'"$scratch"'/configured"'
fake sudo 'exec env -i PATH="$PATH" "$@"'
fake apt-get '
scratch="'"$scratch"'"
case " $* " in
  *" update "*)
    exec 7>>"$scratch/lists.lock"
    if ! flock -n 7; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      echo refused >>"$scratch/refused"
      exit 100
    fi
    echo update >>"$scratch/updates"
    # Holds the lists until another command waits for its turn (a blocked
    # lock in /proc/locks) or has asked apt itself, for up to twenty seconds.
    if [ -e "$scratch/hold" ]; then
      inode=$(stat -c %i "$scratch/packages.lock")
      for _ in $(seq 200); do
        grep -q -- "-> FLOCK .*:$inode " /proc/locks && break
        [ -e "$scratch/refused" ] && break
        sleep 0.1
      done
    fi
    ;;
  *" install "*)
    echo "${DEBIAN_FRONTEND:-unset}" >>"$scratch/front-ends"
    if [ "${DEBIAN_FRONTEND:-}" != noninteractive ]; then
      read -r -p "Configure the package? " answer
    fi
    if [ -e "$scratch/interrupted" ]; then
      echo "E: dpkg was interrupted, you must manually run '"'dpkg --configure -a'"' to correct the problem." >&2
      exit 100
    fi
    printf "%s\n" "${@##-*}" | sed "1,/^install$/d" | sed "/^$/d" >>"$scratch/installed"
    ;;
esac
exit 0'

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

# Two commands at once, each asking for the same package.
rm -f "$scratch/updates"
touch "$scratch/hold"
ensure shared-package & first=$!
ensure shared-package & second=$!
wait "$first" && first=0 || first=$?
wait "$second" && second=0 || second=$?
rm "$scratch/hold"
check "the first of two commands at once succeeds" [ "$first" -eq 0 ]
check "and so does the second" [ "$second" -eq 0 ]
check "apt's update never finds the lists held" [ ! -e "$scratch/refused" ]
check "and runs once: the second command finds the package installed" [ "$(wc -l <"$scratch/updates")" -eq 1 ]

# Another apt's update holds the lists until the command has been refused.
exec 7>>"$scratch/lists.lock"
flock 7
ensure listed-package 7>&- & command=$!
for _ in $(seq 200); do
  [ -e "$scratch/refused" ] && break
  sleep 0.1
done
exec 7>&-
wait "$command" && status=0 || status=$?
check "the command was refused the lists at first" [ -e "$scratch/refused" ]
check "and installs once the other update has ended" [ "$status" -eq 0 ]
check "what it was asked for" grep -qx listed-package "$scratch/installed"

touch "$scratch/interrupted"
check "an install that a killed dpkg left half done does not stop the next" ensure mended-package
check "it is finished first" grep -qx configured "$scratch/configured"
check "and the package installed" grep -qx mended-package "$scratch/installed"

# Where CI installed every package, its database is the machine's; a root's
# is another.
WIRE_ORBIT_PACKAGES_INSTALLED=$(stat -c %d:%i /var/lib/dpkg) ensure ci-forgot-this && status=0 || status=$?
check "a package missing after CI installed every package fails the command" [ "$status" -ne 0 ]
check "naming it and the list" grep -q "ci-forgot-this.*" "$scratch/out"
check "and nothing is installed" bash -c '! grep -qx ci-forgot-this "$1"' - "$scratch/installed"
WIRE_ORBIT_PACKAGES_INSTALLED=0:0 ensure in-a-root
check "in a root of its own, the command installs what it lacks" grep -qx in-a-root "$scratch/installed"
finish
