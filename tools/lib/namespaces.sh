# Shared by the commands that make Debian roots: whatever runs while a root is
# made runs as root of a user namespace of its own, whose ids are subordinate
# ids of the user running the command, in mount and PID namespaces of its
# own. Needs unshare (util-linux), newuidmap and newgidmap (uidmap) and, to
# give the user a range, usermod (passwd).

# Where the ranges of subordinate ids are kept.
subordinate_ids_dir=/etc

# Gives the user running this a range of 65536 subordinate user ids and one
# of group ids, above every range already given, where it has none: Debian
# gives them only to the users that useradd makes, so a fresh machine's root
# has none. Fails, saying why, when the user has none and is not root.
ensure_subordinate_ids() {
  local user kind file first
  user=$(id -un)
  for kind in uid gid; do
    file="$subordinate_ids_dir/sub$kind"
    grep -q "^$user:" "$file" 2>/dev/null && continue
    if [ "$(id -u)" -ne 0 ]; then
      echo "$user has no subordinate ${kind}s in $file, which root must give it" >&2
      return 1
    fi
    touch "$file"
    # useradd starts its ranges at 100000.
    first=$(awk -F: 'BEGIN { free = 100000 } $2 + $3 > free { free = $2 + $3 } END { print free }' "$file")
    usermod "--add-sub${kind}s" "$first-$((first + 65535))" "$user"
  done
}

# Runs the command given as root of a user namespace of its own, mapped to
# the first range of subordinate ids of the user running this, in mount and
# PID namespaces of its own with its own /proc, and a /tmp of its own in
# memory: it sees none of the host's processes and can change none of the
# host's files but those open to everyone. It ends, with all it started and
# all it left in /tmp, when unshare ends, killed or not.
run_unshared() {
  # The first process of the new PID namespace mounts the /tmp; any other
  # shell (where unshare made no namespaces) fails rather than hide the
  # host's /tmp.
  unshare --map-auto --setuid 0 --setgid 0 --mount --pid --fork --kill-child --mount-proc -- \
    sh -c '[ "$$" = 1 ] || { echo "run_unshared: no namespaces of its own" >&2; exit 1; }
mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"' - "$@"
}
