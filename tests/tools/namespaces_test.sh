#!/usr/bin/env bash
# A user with no subordinate ids gets a range of its own, above every range
# given, and one that has them keeps them; only root may give them. And a
# command run unshared sees none of the host's processes.
source "$(dirname "$0")/fakes.sh"
source "$repository/tools/lib/namespaces.sh"
subordinate_ids_dir="$scratch/etc"
mkdir -p "$subordinate_ids_dir"
fake usermod 'echo "$*" >>"'"$scratch"'/usermod"'

# Each case: the user's id, /etc/subuid, /etc/subgid (lines split by ";"),
# whether it succeeds, and what usermod is told ("-" for nothing).
while IFS='|' read -r uid subuid subgid expected told description; do
  fake id "case \$1 in -u) echo $uid ;; -un) echo builder ;; esac"
  tr ';' '\n' <<<"$subuid" >"$subordinate_ids_dir/subuid"
  tr ';' '\n' <<<"$subgid" >"$subordinate_ids_dir/subgid"
  rm -f "$scratch/usermod"
  ensure_subordinate_ids 2>/dev/null && status=0 || status=1
  check "$description: $( ((expected)) && echo fails || echo succeeds)" [ "$status" = "$expected" ]
  check "$description: usermod is told $told" [ "$(paste -sd ';' "$scratch/usermod" 2>/dev/null || echo -)" = "$told" ]
done <<'CASES'
0|builder:100000:65536|builder:100000:65536|0|-|a user with both ranges
0|||0|--add-subuids 100000-165535 builder;--add-subgids 100000-165535 builder|a user on a fresh machine
0|alice:100000:65536;bob:300000:1000|builder:165536:65536|0|--add-subuids 301000-366535 builder|a user with group ids only, above the others
1000|||1|-|a user who is not root, with none
CASES
rm -f "$subordinate_ids_dir/subuid" "$subordinate_ids_dir/subgid"
fake id 'case $1 in -u) echo 0 ;; -un) echo builder ;; esac'
rm -f "$scratch/usermod"
ensure_subordinate_ids
check "missing files are made and each range given" [ "$(wc -l <"$scratch/usermod")" = 2 -a -f "$subordinate_ids_dir/subuid" ]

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
rm -f "$scratch/bin/id"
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
