# Shared by the run and test commands: Debian packages and a virtual X server.

# Installs the Debian packages named that are not installed yet. Without
# Debian's package tools it names them and goes on, so that the build uses
# whatever the distribution has installed (docs/building.md says what each
# provides). CI installs every package of PROJECT_PACKAGES before its parts
# start, and names this machine's dpkg database in
# WIRE_ORBIT_PACKAGES_INSTALLED; a package still missing there is one that
# list lacks, and fails the command.
ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "No apt-get here; this needs these Debian packages, or your distribution's own: $*" >&2
    echo "Going on with what is installed." >&2
    return 0
  fi
  local package missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if installed_by_ci; then
    echo "Not installed, though CI installed every package before its parts started: ${missing[*]}" >&2
    echo "PROJECT_PACKAGES in tools/lib/common.sh must name them." >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  apt_get update && apt_get install -y --no-install-recommends "${missing[@]}"
}

# Installs what the Build-Depends of debian/control name, for the build
# profile given (nocheck: without what only the tests need), unless
# dpkg-checkbuilddeps finds them installed. In CI, a missing one fails the
# command, as in ensure_packages.
ensure_build_depends() {
  local profile=(${1:+-P "$1"})
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "No apt-get here; this needs what debian/control's Build-Depends name. Going on." >&2
    return 0
  fi
  dpkg-checkbuilddeps "${profile[@]}" "$root/debian/control" 2>/dev/null && return 0
  if installed_by_ci; then
    dpkg-checkbuilddeps "${profile[@]}" "$root/debian/control"
    echo "Not installed, though CI installed every package before its parts started" >&2
    exit 1
  fi
  echo "Installing the Build-Depends of debian/control"
  apt_get build-dep -y --no-install-recommends "${profile[@]}" "$root"
}

# apt_get ARGUMENT...: apt-get as root, or through sudo; another apt
# installing at the same time is waited for. The front end is set after sudo,
# which would drop it from the environment: with apt's output hidden, nothing
# may wait for an answer, and standard input is closed to anything that
# still asks.
apt_get() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "This installs Debian packages: run it as root, or install sudo. It runs: apt-get $*" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600 "$@" </dev/null >/dev/null
}

# This machine's dpkg database, as "device:inode" of its folder: a root made
# from an archive has a database of its own.
dpkg_database_id() {
  stat -c %d:%i /var/lib/dpkg 2>/dev/null || true
}

# Whether CI installed every package on this machine before its parts
# started: it names the dpkg database it installed into, and a root has its own.
installed_by_ci() {
  [ -n "${WIRE_ORBIT_PACKAGES_INSTALLED:-}" ] && [ "$WIRE_ORBIT_PACKAGES_INSTALLED" = "$(dpkg_database_id)" ]
}

# The build's own packages are the Build-Depends of debian/control
# (ensure_build_depends), those of its tests among them. Besides them, the
# Linux test build runs the benchmarks and the commands' own tests, which
# need these (the reproducibility check's reads reprotest's own presets, the
# benchmark report's draws its plots with gnuplot); and Mesa's driver draws
# the window wherever the program runs.
TEST_PACKAGES=(git gnuplot-nox libbenchmark-dev passwd reprotest)
GL_DRIVER_PACKAGES=(libgl1-mesa-dri)
# For the package builds in Debian roots (tools/ci_user.sh): sbuild and
# mmdebstrap, newuidmap for their user namespaces, useradd, dpkg-source, and
# lintian, which checks what they make.
SBUILD_PACKAGES=(sbuild mmdebstrap uidmap passwd dpkg-dev lintian python3)
# For the package's tests in Debian roots (tools/check_package.sh):
# autopkgtest, mmdebstrap and Debian's keyring, newuidmap for their user
# namespaces, qemu for arm64, dpkg-source and the source tarball's
# packer.
PACKAGE_TEST_PACKAGES=(autopkgtest mmdebstrap debian-archive-keyring uidmap qemu-user-static dpkg-dev python3)
# Debian's default Clang, with the sanitizer and fuzzer runtimes of its own
# version: the metapackage follows the default compiler from release to
# release.
CLANG_PACKAGES=(clang libclang-rt-dev)
# Every package that a command of this tree installs on the machine it runs
# on (what goes into a Debian root has lists of its own), for CI to install
# before its parts start, with the Build-Depends of debian/control.
# tests/tools/packages_test.sh checks it against the commands.
PROJECT_PACKAGES=(
  autopkgtest clang cmake debian-archive-keyring diffoscope disorderfs dpkg-dev faketime
  g++-mingw-w64-x86-64-posix git gnuplot-nox googletest gzip imagemagick libbenchmark-dev libclang-rt-dev
  libgl1-mesa-dri lintian locales-all make mingw-w64-tools mmdebstrap msitools passwd python3 python3-olefile
  qemu-user-static reprotest sbuild sudo tar uidmap wine wine64 wixl xvfb zip
)

# GoogleTest takes GTEST_FILTER, GTEST_REPEAT and the like from the
# environment as well: a caller's would choose which cases run, or none, and
# the run would pass. Clears every one of them.
clear_googletest_variables() {
  local name
  for name in $(compgen -e GTEST_); do
    unset "$name"
  done
}

# "${TIED[@]}" SHELL COMMAND... &: starts the command tied to this shell,
# whose $BASHPID is SHELL, read before the "&" (after it, it names the child):
# when the shell ends, even by SIGKILL, which no trap sees, the command gets
# SIGTERM. A command whose shell has gone before the tie is made does not
# start.
TIED=(setpriv --pdeathsig TERM -- sh -c '[ "$PPID" = "$1" ] || exit 143; shift; exec "$@"' sh)

# Starts Xvfb on a display number it picks itself, with a screen of the size
# given (WIDTHxHEIGHT), and exports DISPLAY and XVFB_PID. The X server ends
# with the shell that started it.
start_xvfb() {
  local size=$1 shell=$BASHPID
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "${TIED[@]}" "$shell" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  if ! read -r -t 20 number <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    exit 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number" XVFB_PID
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}

# Waits for the first picture with anything drawn in it, as a person looking
# at the window would: takes a picture with the command given (the picture's
# path is added as its last argument) every tenth of a second until one has a
# pixel that is not black, for up to a minute. Fails, saying why, when the
# process given ends first or nothing shows. Needs ImageMagick's convert.
wait_for_drawn_picture() {
  local pid=$1 picture=$2
  shift 2
  local deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null; do
    if "$@" "$picture" 2>/dev/null &&
      [ "$(convert "$picture" -alpha off -format '%[fx:maxima]' info: 2>/dev/null)" = 1 ]; then
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "Nothing was drawn in the window within a minute" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "The program ended before anything was drawn" >&2
  return 1
}
