# Shared by the commands that make Debian roots: whatever runs while a root is
# made runs as root of a user namespace of its own, whose ids are subordinate
# ids of the user running the command, in mount and PID namespaces of its
# own. Needs unshare (util-linux), newuidmap and newgidmap (uidmap), and the
# user's subordinate ids (tools/lib/subordinate_ids.sh gives them).
source "$(dirname "${BASH_SOURCE[0]}")/subordinate_ids.sh"

# Runs the command given as root of a user namespace of its own, mapped to
# the first range of subordinate ids of the user running this, in mount and
# PID namespaces of its own with its own /proc, and a /tmp of its own in
# memory: it sees none of the host's processes and can change none of the
# host's files but those open to everyone. Its temporary files go to that
# /tmp, whatever TMPDIR says outside. It ends, with all it started and all it
# left in /tmp, when unshare ends, killed or not.
run_unshared() {
  # The first process of the new PID namespace mounts the /tmp; any other
  # shell (where unshare made no namespaces) fails rather than hide the
  # host's /tmp.
  unshare --map-auto --setuid 0 --setgid 0 --mount --pid --fork --kill-child --mount-proc -- \
    sh -c '[ "$$" = 1 ] || { echo "run_unshared: no namespaces of its own" >&2; exit 1; }
mount -t tmpfs -o mode=1777 tmpfs /tmp && TMPDIR=/tmp exec "$@"' - "$@"
}
