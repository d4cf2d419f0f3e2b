#!/usr/bin/env bash
# One part of a CI run, as the first process of PID and mount namespaces of
# its own (.ci/parts.sh): runs the command given with the folder given as
# /var/tmp, and a /tmp, /dev/shm, /var/lib/xkb and HOME whose changes are the
# part's own, so that what the command leaves in them goes with the part.
# A process of the namespace still running once the command has ended fails
# the part (.ci/leftovers.py); it has CI_PART_GRACE_SECONDS (10 unless set)
# to end on its own, as wineserver stays a few seconds after its last client.
# When this script ends, the kernel ends everything left in the namespace.
#
# Usage: .ci/part.sh VAR-TMP-FOLDER COMMAND...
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

# Anything of the namespace still running fails a part that passed.
"$(dirname "$0")/leftovers.py" "${CI_PART_GRACE_SECONDS:-10}" || [ "$status" -ne 0 ] || status=1
exit "$status"
