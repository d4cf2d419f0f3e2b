# Shared by the package's checks on arm64: arm64 programs run under qemu's
# user-mode emulator, registered as binfmt handler in a user namespace of the
# builder's own and never on the host. This kernel gives each user namespace
# a binfmt_misc of its own, which the namespaces made inside it (mmdebstrap's
# and autopkgtest's) share, and which goes with the namespace. Needs
# tools/lib/build_user.sh.

# in_arm64_namespace SCRATCH COMMAND...: runs the command as the builder (see
# as_builder), as root of a new user and mount namespace mapped to the
# builder and its subordinate ids, with Debian's qemu-aarch64 handler (its F
# flag: qemu is opened once, here, and serves inside any root) in the
# namespace's binfmt_misc. There root has the namespace's other ids as its
# own subordinate ids, through /etc/subuid and /etc/subgid files of the
# namespace's own in SCRATCH, so that autopkgtest's unshare backend maps a
# test bed inside it as it would on the host.
in_arm64_namespace() {
  scratch=$1
  shift
  as_builder "$scratch" unshare --map-auto --map-root-user --user --mount -- sh -c '
    grep -q "^:qemu-aarch64:.*:[A-Z]*F[A-Z]*$" /usr/lib/binfmt.d/qemu-aarch64.conf &&
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
      cat /usr/lib/binfmt.d/qemu-aarch64.conf >/proc/sys/fs/binfmt_misc/register &&
      printf "root:1:65535\n" >"$TMPDIR/subordinate-ids" &&
      mount --bind "$TMPDIR/subordinate-ids" /etc/subuid &&
      mount --bind "$TMPDIR/subordinate-ids" /etc/subgid || exit 1
    exec "$@"' sh "$@"
}
