#!/usr/bin/env bash
# The user who makes Debian roots in a user namespace gets a range of
# subordinate ids once, past every range already given, and keeps the one it
# has. Works on files of its own (usermod --prefix), never the machine's;
# usermod is faked where the test does not run as root.
source "$(dirname "$0")/fakes.sh"
source "$repository/tools/lib/subordinate_ids.sh"

prefix="$scratch/machine"
mkdir -p "$prefix/etc"
name=$(id -un)
if [ "$(id -u)" -ne 0 ]; then
  # As usermod does it: the range after the name, in both files.
  fake sudo '"$@"'
  fake usermod '
  while [ $# -gt 1 ]; do
    case $1 in
      --add-subuids) uids=${2/-/:} ;;
      --add-subgids) gids=${2/-/:} ;;
      --prefix) prefix=$2 ;;
    esac
    shift 2
  done
  count() { echo $(( ${1#*:} - ${1%:*} + 1 )); }
  echo "$1:${uids%:*}:$(count "$uids")" >>"$prefix/etc/subuid"
  echo "$1:${gids%:*}:$(count "$gids")" >>"$prefix/etc/subgid"'
fi
# Without passwd and group files of its own, usermod --prefix knows no user.
grep "^$name:" /etc/passwd >"$prefix/etc/passwd"
grep "^$(id -gn):" /etc/group >"$prefix/etc/group"
[ ! -r /etc/shadow ] || grep "^$name:" /etc/shadow >"$prefix/etc/shadow"

# A fresh Debian 12 machine: ranges for the users adduser made, none for
# this one; the group file has one more.
printf 'alice:100000:65536\nbob:165536:65536\n' >"$prefix/etc/subuid"
printf 'alice:100000:65536\nbob:165536:65536\ncarol:231072:65536\n' >"$prefix/etc/subgid"
ensure_subordinate_ids "$prefix" >"$scratch/out"
check "a user without a range is given one past every range, in both files" \
  grep -qx "$name:296608:65536" "$prefix/etc/subuid" "$prefix/etc/subgid"
check "the other users' ranges are kept" grep -qx "carol:231072:65536" "$prefix/etc/subgid"
check "saying so" grep -q "subordinate ids 296608 to 362143" "$scratch/out"

cp "$prefix/etc/subuid" "$scratch/subuid.before"
ensure_subordinate_ids "$prefix" >"$scratch/out"
check "a user with a range keeps it, and no other is added" cmp -s "$prefix/etc/subuid" "$scratch/subuid.before"
check "silently" [ ! -s "$scratch/out" ]

# A range too small for a root's nobody (65534), or in one file only, is
# not enough.
printf '%s:100000:1000\n' "$name" >"$prefix/etc/subuid"
printf '%s:200000:65536\n' "$name" >"$prefix/etc/subgid"
ensure_subordinate_ids "$prefix" >/dev/null
check "a small range gets a full one beside it" grep -qx "$name:265536:65536" "$prefix/etc/subuid"

# On a machine with no files at all, the range starts where useradd starts.
rm "$prefix/etc/subuid" "$prefix/etc/subgid"
ensure_subordinate_ids "$prefix" >/dev/null
check "with no files, the range starts at 100000" grep -qx "$name:100000:65536" "$prefix/etc/subuid"
finish
