#!/usr/bin/env bash
# One part of a CI run, as the first process of PID and mount namespaces of
# its own, where .ci/parts.sh starts it: runs the command given and waits for
# it, with the folder given as /var/tmp, and in memory a /tmp, /dev/shm and
# /var/lib/xkb of its own and a HOME whose changes are its own, so that what
# the command leaves in any of them goes with the part or stays in the clone.
# Once the command has ended, any process of the namespace still
# running fails the part and is named in its log, whether it stayed in the
# command's process group or left it with setsid; it has ten seconds to end
# on its own first (wineserver stays a few seconds after its last client),
# or as many as CI_PART_GRACE_SECONDS says.
# When this script ends, the kernel ends everything left in the namespace.
#
# Usage: .ci/part.sh VAR-TMP-FOLDER COMMAND...
# Exits with the command's status, or 1 when the command passed but left a
# process running.
set -uo pipefail

var_tmp=$1
shift
# The clone and HOME, held open: a mount below may hide either.
exec 3<"$PWD" || exit 1
home=
if [ -d "${HOME:-}" ] && [ "$HOME" != / ]; then
  exec 4<"$HOME" || exit 1
  home=$HOME
fi
mount --bind "$var_tmp" /var/tmp || exit 1
# Folders that every program of the machine shares, each the part's own and
# empty: besides /tmp, /dev/shm, where faketime names its semaphore after its
# process id, which each part's PID namespace hands out anew, and the X
# server's compiled keymaps, named after the display.
for folder in /tmp /dev/shm /var/lib/xkb; do
  [ ! -d "$folder" ] || mount -t tmpfs -o "mode=$(stat -c %a "$folder")" part "$folder" || exit 1
done
# A clone that these hide is bound again at its own path on top.
rebind_clone() {
  [ "$PWD" -ef /proc/self/fd/3 ] || { mkdir -p "$PWD" && mount --no-canonicalize --bind /proc/self/fd/3 "$PWD"; }
}
rebind_clone || exit 1
# HOME: the user's own files, for the programs that read their settings
# there, under a layer in memory that takes what the part writes (Mesa's
# shader cache, wine's menus). The layer's folders are on a file system
# mounted at HOME itself, which the layer then hides; so is a clone inside
# HOME.
if [ -n "$home" ]; then
  mkdir -p "$home" &&
    mount -t tmpfs -o mode=700 part-home "$home" &&
    mkdir "$home/changes" "$home/work" &&
    chown --reference=/proc/self/fd/4 "$home/changes" &&
    chmod --reference=/proc/self/fd/4 "$home/changes" &&
    mount --no-canonicalize -t overlay \
      -o "lowerdir=/proc/self/fd/4,upperdir=$home/changes,workdir=$home/work" part-home "$home" &&
    rebind_clone || exit 1
  exec 4<&-
fi
exec 3<&-
export TMPDIR=/tmp

"$@" &
wait $!
status=$?

# The processes of the namespace besides this one, as "name (pid)", in the
# array leftovers. Read with builtins alone, so that no process of this
# script's own is among them; an exited process not yet reaped is not running.
find_leftovers() {
  local stat_file line pid name state
  leftovers=()
  for stat_file in /proc/[0-9]*/stat; do
    pid=${stat_file#/proc/}
    pid=${pid%/stat}
    [ "$pid" -ne $$ ] || continue
    read -r line <"$stat_file" 2>/dev/null || continue
    # "pid (name) state ...": the name may hold spaces and parentheses.
    state=${line##*) }
    [ "${state%% *}" != Z ] || continue
    name=${line#*(}
    leftovers+=("${name%) *} ($pid)")
  done
}

find_leftovers
deadline=$((SECONDS + ${CI_PART_GRACE_SECONDS:-10}))
while [ ${#leftovers[@]} -gt 0 ] && [ $SECONDS -lt $deadline ]; do
  sleep 0.1
  find_leftovers
done
if [ ${#leftovers[@]} -gt 0 ]; then
  echo "== left running when the part's command ended, and ended with the part: ${leftovers[*]}" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
