# Shared by the package's checks on arm64 (docs/arm64.md). Needs
# tools/lib/build_user.sh.

# in_arm64_namespace SCRATCH COMMAND...: runs the command as the builder (see
# as_builder), as root of a new user and mount namespace of the builder's
# ids, whose binfmt_misc has Debian's qemu-aarch64 handler: its F flag opens
# qemu here, once, to serve in any root. Subordinate ids of the namespace's
# own let autopkgtest's backend map a test bed inside it as on the host.
in_arm64_namespace() {
  as_builder "$1" unshare --map-auto --map-root-user --user --mount -- sh -c '
    grep -q "^:qemu-aarch64:.*:[A-Z]*F[A-Z]*$" /usr/lib/binfmt.d/qemu-aarch64.conf &&
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
      cat /usr/lib/binfmt.d/qemu-aarch64.conf >/proc/sys/fs/binfmt_misc/register &&
      printf "root:1:65535\n" >"$TMPDIR/subordinate-ids" &&
      mount --bind "$TMPDIR/subordinate-ids" /etc/subuid &&
      mount --bind "$TMPDIR/subordinate-ids" /etc/subgid || exit 1
    exec "$@"' sh "${@:2}"
}
