#!/usr/bin/env bash
# A command run unshared sees none of the host's processes, and changes
# nothing of the host's.
source "$(dirname "$0")/fakes.sh"
source "$repository/tools/lib/namespaces.sh"
# Where unshare makes no namespaces, nothing is mounted over the host's
# /tmp: mount is faked too, so that a fault here hides nothing of the host.
fake unshare 'while [ "$1" != -- ]; do shift; done; shift; exec "$@"'
fake mount 'echo "$*" >>"'"$scratch"'/mounts"'
(run_unshared true 2>/dev/null) && status=0 || status=1
check "an unshare that makes no namespaces fails the command" [ "$status" = 1 ]
check "and mounts nothing" [ ! -e "$scratch/mounts" ]
rm -f "$scratch/bin/unshare" "$scratch/bin/mount"

# The real thing, where this machine allows it: the command is the first
# process it sees, and it is root there without being root here.
if [ "$(id -u)" -eq 0 ] && grep -q "^$(id -un):" /etc/subuid /etc/subgid 2>/dev/null; then
  check "an unshared command is the first process it sees" [ "$(run_unshared sh -c 'echo $$')" = 1 ]
  check "an unshared command sees no process of the host" \
    [ "$(run_unshared sh -c '[ -e "/proc/$1" ] && echo sees || echo blind' - "$$")" = blind ]
  ids=$(run_unshared sh -c 'echo "$(id -u) $(awk "{ print \$2 }" /proc/self/uid_map)"')
  check "an unshared command is root there and a subordinate id here" [ "${ids% *}" = 0 -a "${ids#* }" != 0 ]
  left=$(run_unshared mktemp)
  check "an unshared command leaves nothing in the host's /tmp" [ -n "$left" -a ! -e "$left" ]
  rm -f "$left"
  chmod 755 "$scratch"
  echo host >"$scratch/host-file"
  run_unshared sh -c 'echo changed >"$1"' - "$scratch/host-file" 2>/dev/null
  check "an unshared command cannot change the host's own files" grep -qx host "$scratch/host-file"
else
  echo "skipped: run_unshared needs root with subordinate ids"
fi
finish
