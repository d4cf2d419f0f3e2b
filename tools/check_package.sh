#!/usr/bin/env bash
# Checks the Debian package where a user meets it: on a fresh, minimal Debian
# root that has never seen the sources, of this machine's release or of the
# release named. There, apt-get installs the package with the dependencies it
# declares; the program opens its window on a virtual X server and shows the
# model; the manual page reads; dpkg removes every file the package
# installed. Then the run command, from a copy of the tree, builds the
# program and saves its picture in that same root.
#
# Usage: tools/check_package.sh [--release NAME] [--tests] [wire-orbit_<version>_<arch>.deb]
# --release names the Debian release of the root (bookworm, trixie, …); the
# default is this machine's. Without a package it makes one with
# tools/package.sh, as the user who called sudo when run through sudo.
# --tests also runs the test command in the root. Needs root, for
# debootstrap, chroot and mount.
#
# Each release's root is made once with debootstrap and kept in
# build/fresh-root/<release>/cache; every run works on a copy of it.
# Downloaded packages are kept in build/fresh-root/<release>/apt-archives, so
# later runs install the same packages without fetching them again. Only
# Debian's own archives, as this machine's apt sources name them, are used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/common.sh"
source "$root/tools/lib/debian_archive.sh"
source "$root/tools/lib/picture.sh"

release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
run_tests=false
while [ $# -gt 0 ]; do
  case $1 in
    --release)
      release=${2:?--release needs a Debian release}
      shift 2
      ;;
    --tests)
      run_tests=true
      shift
      ;;
    *) break ;;
  esac
done
[ -n "$release" ] || { echo "This machine's release has no code name: name one with --release" >&2; exit 1; }
# The name becomes part of paths and of the root's sources list.
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "Not a Debian release's code name: $release" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "This check needs root: it makes a Debian root with debootstrap and mounts into it." >&2
  exit 1
fi
ensure_packages debootstrap imagemagick

# Run through sudo, the package is built by the user who called it, so that
# build/ and the package build stay theirs; only the roots belong to root.
as_invoking_user() {
  if [ -n "${SUDO_USER:-}" ] && [ "${SUDO_UID:-0}" -ne 0 ]; then
    runuser -u "$SUDO_USER" -- "$@"
  else
    "$@"
  fi
}

started=$(date +%s)
as_invoking_user mkdir -p "$root/build"
if [ $# -gt 0 ]; then
  package=$(realpath "$1")
else
  # Installed here, as root, so that the user's build finds them all.
  ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
  package=$(as_invoking_user "$root/tools/package.sh" | sed -n 's/^Debian package: //p')
fi
[ -f "$package" ] || { echo "No package to check" >&2; exit 1; }

mirror=$(require_debian_archive_uri Debian)
sources=$(debian_sources_list "$release")

work="$root/build/fresh-root/$release"
cache="$work/cache"
archives="$work/apt-archives"
mkdir -p "$work" "$archives"
if [ ! -d "$cache" ]; then
  echo "Making a minimal $release root with debootstrap from $mirror"
  rm -rf --one-file-system "$work/debootstrap"
  if ! debootstrap --variant=minbase "$release" "$work/debootstrap" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
  fi
  # Renamed only once complete, so that an interrupted run leaves no cache.
  mv "$work/debootstrap" "$cache"
fi

# The cleanup's messages go where the script's own errors go, also when it
# runs during a step whose output goes to a log.
exec 8>&2
fresh=$(realpath "$(mktemp -d "$work/run.XXXXXX")")
mounts=()
picture_dir=$(mktemp -d)

# Every process whose root is the fresh root, by id.
processes_in_root() {
  local entry
  for entry in /proc/[0-9]*; do
    if [ "$(readlink "$entry/root" 2>/dev/null)" = "$fresh" ]; then
      echo "${entry#/proc/}"
    fi
  done
}

# Stops what runs inside the root, unmounts in reverse order and removes the
# copy; whatever happens, also after a failed step or an interruption. The
# copy is removed only once nothing is mounted in it any more.
cleanup() {
  local status=$?
  # A second signal must not cut the cleanup short: Ctrl-C and timeout(1)
  # signal the whole process group, and this shell may hear it twice.
  trap - EXIT
  trap '' INT TERM
  exec >&8 2>&8
  local pids
  mapfile -t pids < <(processes_in_root)
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
    local tries=0
    while [ -n "$(processes_in_root)" ] && [ $tries -lt 50 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    mapfile -t pids < <(processes_in_root)
    [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
  fi
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; --i)); do
    umount "${mounts[i]}" || umount --lazy "${mounts[i]}" || true
  done
  if findmnt -rn -o TARGET | grep -q "^$fresh"; then
    echo "Still mounted under $fresh; left in place" >&2
    status=1
  else
    rm -rf --one-file-system "$fresh"
  fi
  rm -rf "$picture_dir"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "Interrupted" >&8; exit 130' INT
trap 'echo "Terminated" >&8; exit 143' TERM

bind() {
  mount --bind "$1" "$2"
  mounts+=("$2")
}

# Runs a command in the root and waits for it in the background, so that an
# interruption reaches the cleanup at once rather than after the command.
in_root() {
  chroot "$fresh" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@" &
  wait $!
}

step() {
  echo "== $*"
}

echo "Fresh $release root: $fresh"
cp -a "$cache/." "$fresh/"
bind /proc "$fresh/proc"
bind /sys "$fresh/sys"
bind /dev "$fresh/dev"
bind /dev/pts "$fresh/dev/pts"
bind "$archives" "$fresh/var/cache/apt/archives"
cp /etc/resolv.conf "$fresh/etc/resolv.conf"
echo "$sources" >"$fresh/etc/apt/sources.list"
# No daemons start in the root.
printf '#!/bin/sh\nexit 101\n' >"$fresh/usr/sbin/policy-rc.d"
chmod +x "$fresh/usr/sbin/policy-rc.d"

step "apt-get install ./$(basename "$package")"
cp "$package" "$fresh/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$package")" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
in_root dpkg-query -W -f='${Package} ${Version}: Depends: ${Depends}; Installed-Size: ${Installed-Size} KiB\n' wire-orbit
in_root dpkg-query -L wire-orbit >"$work/installed-paths"

# The desktop entry, the icon at every size and the AppStream metadata, where
# desktops and software centres look for them: there now, gone after removal.
app_id=org.example.wire_orbit
desktop_files=(/usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/$app_id.svg)
for size in 16 24 32 48 64 128 256; do
  desktop_files+=("/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
desktop_files_present() {
  local path count=0
  for path in "${desktop_files[@]}"; do
    [ -s "$fresh$path" ] && count=$((count + 1))
  done
  echo "$count"
}
[ "$(desktop_files_present)" -eq ${#desktop_files[@]} ] ||
  { echo "Desktop entry, icons or metadata missing from ${desktop_files[*]}" >&2; exit 1; }
echo "Installed: the desktop entry, the metadata and $((${#desktop_files[@]} - 2)) icon files"

# Only now the tools to look at the program: its own libraries have all come
# from the package's dependencies above.
step "wire-orbit on a virtual X server"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth man-db >"$work/tools.log" 2>&1 ||
  { cat "$work/tools.log" >&2; exit 1; }
fifo="$fresh/tmp/display"
mkfifo "$fifo"
# -fbdir keeps the screen in a file that can be read from outside the root.
chroot "$fresh" /usr/bin/Xvfb -displayfd 3 -screen 0 640x480x24 -br -fbdir /tmp -nolisten tcp \
  3>"$fifo" >/dev/null 2>&1 &
read -r -t 20 display <"$fifo" || { echo "Xvfb did not start in the root" >&2; exit 1; }
chroot "$fresh" /usr/bin/env -i DISPLAY=":$display" /usr/bin/wire-orbit -geometry 640x480+0+0 \
  >"$fresh/tmp/stdout" 2>"$fresh/tmp/stderr" &
program=$!
copy_screen() {
  cp "$fresh/tmp/Xvfb_screen0" "$1"
}
if ! wait_for_drawn_picture "$program" "$picture_dir/screen.xwd" copy_screen; then
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program" && status=0 || status=$?
    echo "wire-orbit ended early with status $status:" >&2
    cat "$fresh/tmp/stderr" >&2
  fi
  exit 1
fi
kill "$program"
wait "$program" 2>/dev/null || true
if [ "$(cat "$fresh/tmp/stdout")" != "using vertex buffer objects" ] || [ -s "$fresh/tmp/stderr" ]; then
  echo "Unexpected output; standard output:" >&2
  cat "$fresh/tmp/stdout" "$fresh/tmp/stderr" >&2
  exit 1
fi
echo "Printed: $(cat "$fresh/tmp/stdout")"
check_picture "$picture_dir/screen.xwd" "Window"

step "man wire-orbit"
page=$(in_root env MANWIDTH=80 man -P cat wire-orbit 2>&1)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO"; do
  grep -qx "$heading" <<<"$page" || { echo "The manual page has no $heading:" >&2; echo "$page" >&2; exit 1; }
done
grep -m 1 'wire-orbit - ' <<<"$page"

step "dpkg -r wire-orbit"
in_root dpkg -r wire-orbit >/dev/null
left=0
while read -r path; do
  if [ ! -d "$fresh$path" ] && [ -e "$fresh$path" ]; then
    echo "Left behind: $path" >&2
    left=1
  fi
done <"$work/installed-paths"
[ $left -eq 0 ] || exit 1
[ "$(desktop_files_present)" -eq 0 ] || { echo "Desktop files left behind" >&2; exit 1; }
echo "Removed every file: $(grep -c . "$work/installed-paths") paths were installed"

step "tools/run.sh from a copy of the tree"
mkdir "$fresh/root/wire.orbit"
tar -C "$root" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$fresh/root/wire.orbit" -xf -
run_started=$(date +%s)
in_root sh -c 'cd /root/wire.orbit && tools/run.sh' >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; exit 1; }
tail -n 1 "$work/run.log"
check_picture "$fresh/root/wire.orbit/build/wire-orbit.png" "Saved picture"
echo "The run command took $(($(date +%s) - run_started)) s"

if $run_tests; then
  step "tools/test.sh"
  tests_started=$(date +%s)
  in_root sh -c 'cd /root/wire.orbit && tools/test.sh' >"$work/test.log" 2>&1 || { cat "$work/test.log" >&2; exit 1; }
  grep 'tests passed' "$work/test.log"
  echo "The test command took $(($(date +%s) - tests_started)) s"
fi

echo "Fresh-root check passed in $(($(date +%s) - started)) s"
