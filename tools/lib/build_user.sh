# Shared by the commands that work in Debian roots: the builder, who is the
# user running the command or, when that is root, WIRE_ORBIT_BUILD_USER
# (orbit-ci unless set), since nothing may run as the host's root in a root.
builder=$(id -un)
[ "$(id -u)" -ne 0 ] || builder=${WIRE_ORBIT_BUILD_USER:-orbit-ci}
builder_home=$(getent passwd "$builder" | cut -d: -f6)
if [ -z "$builder_home" ]; then
  echo "No user $builder to build as; as root, run tools/ci_user.sh" >&2
  exit 1
fi

# as_builder SCRATCH COMMAND...: runs the command as the builder in its home,
# with SCRATCH, a folder the builder owns, as TMPDIR and nothing of the
# caller's environment but PATH: DEB_BUILD_OPTIONS and the like change builds.
as_builder() {
  scratch=$1
  shift
  set -- env -i PATH="$PATH" HOME="$builder_home" USER="$builder" LOGNAME="$builder" \
    TMPDIR="$scratch" "$@"
  [ "$(id -un)" = "$builder" ] || set -- runuser -u "$builder" -- "$@"
  (cd "$builder_home" && "$@")
}
