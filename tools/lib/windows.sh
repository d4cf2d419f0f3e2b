# Shared by the Windows build and its tests: the cross toolchain, freeglut
# cross-built from Debian's source, and wine.
source "$root/tools/lib/debian_archive.sh"

WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev zip)
# For the Windows tests: GoogleTest's source to cross-build, wine and X.
WINDOWS_TEST_PACKAGES=(googletest wine wine64 xvfb)
# The version the Linux build links.
FREEGLUT_VERSION=3.4.0
FREEGLUT_DEBIAN_VERSION=$FREEGLUT_VERSION-1

# What every wine of the tests runs with: no debug output; no debugger, which
# wine starts on a crash and which waits for ever (a test would hang, and once
# killed could even be counted as passed), so that a program that crashes
# ends at once with its exception's code, as on Windows without one; and no
# menu builder, which writes menus and file types for the prefix into HOME.
wine_settings() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d"
}

# remove_wineserver_folder PREFIX: removes the folder that Debian's wine
# made in TMPDIR (/tmp unless set) for the wineserver of the prefix PREFIX,
# which wine never removes; the prefix's file wineserver names it. Only once
# that wineserver has ended: its socket is there. (A session's is inside it:
# tests/windows/wine_session.sh.)
remove_wineserver_folder() {
  local name
  name=$(cat "$1/wineserver" 2>/dev/null) || return 0
  case $name in
    *[!A-Za-z0-9-]*) ;;
    wine-?*) rm -rf "${TMPDIR:-/tmp}/$name" ;;
  esac
}

windows_root="$root/build/windows"
windows_deps="$windows_root/deps"
windows_toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# quietly LOG COMMAND...: the command's output goes to LOG, shown if it fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
}

# Debian's source package of that version, as the archive's signed index
# lists it. The same files serve on any release, since no release's own apt
# sources are asked for them.
FREEGLUT_SOURCE_SHA256="\
74bbbf431dd96a8984603a6d9b1cac8ccfdfe9e2f57fee46924579f3e1a3ca78  freeglut_$FREEGLUT_DEBIAN_VERSION.dsc
3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec  freeglut_$FREEGLUT_VERSION.orig.tar.gz
db5b2361e80992b155e8c4c9f57a8a152b9ce75b846dd02af64a64e1c2a2bbef  freeglut_$FREEGLUT_DEBIAN_VERSION.debian.tar.xz"

# Downloads freeglut's source package from the Debian archive of this
# machine's apt sources with apt's own downloader, so that apt's proxy
# settings hold and each file is checked against its sum, and unpacks it,
# unless it is unpacked already (as in the reproducibility check's copies of
# the tree). No apt state is read or written besides the files themselves.
fetch_freeglut_source() {
  local source_dir="$windows_deps/src" archive sum file downloads=()
  [ "$(cat "$source_dir/built-from" 2>/dev/null)" != "$FREEGLUT_SOURCE_SHA256" ] || return 0
  archive=$(require_debian_archive_uri Debian) || return 1
  while read -r sum file; do
    downloads+=("${archive}pool/main/f/freeglut/$file" "$windows_deps/download/$file" "SHA256:$sum")
  done <<<"$FREEGLUT_SOURCE_SHA256"
  rm -rf "$windows_deps/download" "$source_dir" && mkdir -p "$windows_deps/download" "$source_dir" || return 1
  # The build folder is seldom open to apt's own download user; as root,
  # apt would fall back to downloading as root anyway, with a warning.
  if ! /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file "${downloads[@]}" >/dev/null; then
    echo "freeglut's source files from $archive are not all there, or not the ones this build expects" >&2
    return 1
  fi
  # Every file is checked above; the uploader's signature on the .dsc would
  # need the Debian keyring besides.
  dpkg-source --no-check -x "$windows_deps/download/freeglut_$FREEGLUT_DEBIAN_VERSION.dsc" \
    "$source_dir/freeglut-$FREEGLUT_VERSION" >/dev/null && echo "$FREEGLUT_SOURCE_SHA256" >"$source_dir/built-from"
}

# freeglut as a static library, with GL/glut.h as GLUT's replacement.
# freeglut asks for an old CMake, which newer ones (3.31) warn about; that is
# freeglut's to change, not ours.
FREEGLUT_OPTIONS=(-Wno-deprecated -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
  -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF)

# Builds freeglut for Windows into build/windows/deps/freeglut, unless it is
# there whole already and made from the same source, options, toolchain file
# and versions of CMake and of the mingw packages. A lock makes commands in
# one tree build it one at a time.
build_freeglut() {
  local install="$windows_deps/freeglut" key
  key=$(printf '%s\n' "$FREEGLUT_SOURCE_SHA256" "${FREEGLUT_OPTIONS[@]}" && cat "$windows_toolchain" &&
    dpkg-query -W -f='${Package} ${Version}\n' cmake gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
      binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev) && mkdir -p "$windows_deps" || return 1
  (
    flock 9 || exit 1
    [ "$(cat "$install/built-from" 2>/dev/null)" != "$key" ] || exit 0
    echo "Building freeglut for Windows"
    rm -rf "$install" "$install.build" && fetch_freeglut_source &&
      cmake -S "$windows_deps/src/freeglut-$FREEGLUT_VERSION" -B "$install.build" --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" \
        "${FREEGLUT_OPTIONS[@]}" >/dev/null &&
      quietly "$install.log" cmake --build "$install.build" -j2 &&
      quietly "$install.log" cmake --install "$install.build" && echo "$key" >"$install/built-from"
  ) 9>"$install.lock"
}

# build_for_windows PRESET: configures and builds a Windows preset.
build_for_windows() {
  (cd "$root" && cmake --preset "$1" --log-level=WARNING && cmake --build --preset "$1" -j"$(nproc)")
}

# The root devices of wine's own USB and HID buses. Their drivers, in the
# device host that each session starts for them, now and then fault as the
# session starts under load, and wine reports that on the standard error; no
# program here needs a USB or HID device. Removed from the prefix, so that no
# session starts that host. wine makes them anew when it updates the prefix,
# which the first wine of start_wine does.
wine_bus_devices='HKLM\System\CurrentControlSet\Enum\ROOT\WINE'
remove_bus_devices() {
  ! wine reg query "$wine_bus_devices" >/dev/null 2>&1 || wine reg delete "$wine_bus_devices" /f
}

# The wine prefix every test's wine session is copied from
# (tests/windows/start_under_wine.sh), made before the tests start (that takes
# some seconds the first time) so that tests running side by side never race
# to make it, and left alone once its wineserver has ended. Needs DISPLAY.
#
# The sessions of this command's starts go in a folder of its own,
# WIRE_ORBIT_WINE_SESSIONS, so that stop_wine ends them and no other
# command's: another command in the same tree may be running tests of its
# own. The folder is kept in a variable of this shell too, which no other
# command can hand down.
wine_sessions=
start_wine() {
  export WINEPREFIX="$windows_root/wine"
  wine_settings
  # wine makes the prefix itself, but not the folders above it.
  mkdir -p "$windows_root"
  wine_sessions=$(mktemp -d "$windows_root/wine.sessions.XXXXXX") || return 1
  export WIRE_ORBIT_WINE_SESSIONS=$wine_sessions
  local log="$windows_root/wine-start.log"
  if ! wine cmd /c exit >"$log" 2>&1 || ! remove_bus_devices >>"$log" 2>&1 || ! wineserver -w >>"$log" 2>&1; then
    cat "$log" >&2
    echo "wine did not start" >&2
    return 1
  fi
  remove_wineserver_folder "$WINEPREFIX"
  # wine links the profile's Desktop, Documents, Music and the like to HOME,
  # where a program saving there would write; here they are folders of the
  # prefix.
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm "$link" && mkdir "$link" || return 1
    fi
  done
}

# Ends the wine that start_wine started: the prefix's wineserver, and every
# session of this command's starts that a start killed outright left behind,
# with their wineservers. The prefix is named here, since a cleanup can run
# before start_wine has set it.
stop_wine() {
  if [ -d "$windows_root/wine" ]; then
    WINEPREFIX="$windows_root/wine" wineserver -k 2>/dev/null || true
    remove_wineserver_folder "$windows_root/wine"
  fi
  [ -z "${wine_sessions:-}" ] || end_wine_sessions "$wine_sessions"
}

# end_wine_sessions FOLDER: ends every wine session in the folder, with its
# wineserver and all it runs, as each session's own end does, and removes
# the folder.
end_wine_sessions() {
  local session
  for session in "$1"/*; do
    [ ! -d "$session" ] || "$root/tests/windows/wine_session.sh" end "$session"
  done
  rm -rf "$1"
}
