# Shared by the Windows build and its tests: the cross toolchain, the
# libraries cross-built from Debian's sources, and wine.
source "$root/tools/lib/debian_archive.sh"

WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev zip)
# For the Windows tests: GoogleTest's source to cross-build, wine and X.
WINDOWS_TEST_PACKAGES=(googletest wine wine64 xvfb)
# The version the Linux build links.
FREEGLUT_VERSION=3.4.0
FREEGLUT_DEBIAN_VERSION=$FREEGLUT_VERSION-1

# Without it wine starts its debugger on a crash, which waits for ever: a test
# would hang, and once killed could even be counted as passed.
WINE_NO_DEBUGGER="winedbg.exe=d"
# Without it wine's menu builder writes menus, desktop entries and file types
# for the prefix's programs into HOME (~/.config/menus, ~/.local/share).
WINE_NO_MENUS="winemenubuilder.exe=d"

# What every wine of the tests runs with: no debug output, and neither the
# debugger nor the menu builder.
wine_settings() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_NO_DEBUGGER;$WINE_NO_MENUS"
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

# Runs a command with its output going to a log, shown when the command fails.
quietly() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
}

# Debian's source package of that version, as the archive's signed index
# lists it: each file and its SHA-256 sum. The same files are fetched on any
# release, since no release's own apt sources are asked for them.
FREEGLUT_SOURCE_SHA256="\
74bbbf431dd96a8984603a6d9b1cac8ccfdfe9e2f57fee46924579f3e1a3ca78  freeglut_$FREEGLUT_DEBIAN_VERSION.dsc
3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec  freeglut_$FREEGLUT_VERSION.orig.tar.gz
db5b2361e80992b155e8c4c9f57a8a152b9ce75b846dd02af64a64e1c2a2bbef  freeglut_$FREEGLUT_DEBIAN_VERSION.debian.tar.xz"

# Downloads freeglut's source package from the Debian archive of this
# machine's apt sources with apt's own downloader (so apt's proxy settings
# hold), checks every file against the sums above and unpacks it, unless it
# is unpacked already. No apt state is read or written besides the files
# themselves.
fetch_freeglut_source() {
  local source_dir="$windows_deps/src"
  built_from "$source_dir" "$FREEGLUT_SOURCE_SHA256" && return 0
  local archive
  archive=$(require_debian_archive_uri Debian) || return 1
  local download="$windows_deps/download"
  rm -rf "$download" "$source_dir"
  mkdir -p "$download" "$source_dir"
  local sum file
  while read -r sum file; do
    # The build folder is seldom open to apt's own download user; as root,
    # apt would fall back to downloading as root anyway, with a warning.
    if ! /usr/lib/apt/apt-helper -o APT::Sandbox::User=root \
      download-file "${archive}pool/main/f/freeglut/$file" "$download/$file" >/dev/null; then
      echo "Could not download $file from $archive" >&2
      return 1
    fi
  done <<<"$FREEGLUT_SOURCE_SHA256"
  if ! (cd "$download" && sha256sum --check --strict --quiet <<<"$FREEGLUT_SOURCE_SHA256" >&2); then
    echo "freeglut's source files from $archive are not the ones this build expects" >&2
    return 1
  fi
  # Every file is checked above; the uploader's signature on the .dsc would
  # need the Debian keyring besides.
  dpkg-source --no-check -x "$download/freeglut_$FREEGLUT_DEBIAN_VERSION.dsc" \
    "$source_dir/freeglut-$FREEGLUT_VERSION" >/dev/null &&
    mark_built_from "$source_dir" "$FREEGLUT_SOURCE_SHA256"
}

# built_from PREFIX KEY: whether what lies under PREFIX is whole and was
# made from what KEY names (mark_built_from).
built_from() {
  [ "$(cat "$1/built-from" 2>/dev/null)" = "$2" ]
}

# mark_built_from PREFIX KEY: marks what lies under PREFIX as made from what
# KEY names, once it is whole.
mark_built_from() {
  echo "$2" >"$1/built-from"
}

# build_windows_library NAME SOURCE-KEY PREPARE SOURCE [CMAKE-OPTION...]:
# builds the CMake project in the folder SOURCE, which the command PREPARE
# makes, with the mingw toolchain and the options given, and links
# build/windows/deps/NAME to its install. The install is kept, in a folder of
# its own, for every key of what went into it: SOURCE-KEY, the options, the
# toolchain file and the versions of CMake and of the mingw packages. So no
# command removes an install that another is building with. A lock makes
# commands in one tree build it one at a time.
build_windows_library() {
  local name=$1 key=$2 prepare=$3 source=$4
  shift 4
  key=$(printf '%s\n' "$key" "$@" && cat "$windows_toolchain" && dpkg-query -W -f='${Package} ${Version}\n' \
    cmake gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev) ||
    return 1
  local hash
  hash=$(sha256sum <<<"$key")
  local install="$windows_deps/$name-${hash:0:16}"
  mkdir -p "$windows_deps" || return 1
  (
    flock 9 || exit 1
    if ! built_from "$install" "$key"; then
      echo "Building $name for Windows"
      rm -rf "$install" "$install.build" "$install.log" && "$prepare" &&
        cmake -S "$source" -B "$install.build" --log-level=WARNING -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" "$@" >/dev/null &&
        quietly "$install.log" cmake --build "$install.build" -j2 &&
        quietly "$install.log" cmake --install "$install.build" && mark_built_from "$install" "$key" || exit 1
    fi
    # The folder of an older build of these scripts, which took its name.
    [ -L "$windows_deps/$name" ] || rm -rf "$windows_deps/$name"
    ln -sfn "${install##*/}" "$windows_deps/$name"
  ) 9>"$windows_deps/$name.lock"
}

# freeglut as a static library (with GL/glut.h, as GLUT's replacement), from
# Debian's source named above, in build/windows/deps/freeglut. freeglut asks
# for an old CMake, which newer ones (3.31) warn about; that is freeglut's to
# change, not ours.
build_freeglut() {
  build_windows_library freeglut "$FREEGLUT_SOURCE_SHA256" fetch_freeglut_source \
    "$windows_deps/src/freeglut-$FREEGLUT_VERSION" -Wno-deprecated -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF
}

# GoogleTest from the source Debian ships in /usr/src/googletest, in
# build/windows/deps/googletest; unoptimized, like the tests it serves, which
# takes a quarter less time to compile.
build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest) &&
    build_windows_library googletest "googletest $version" true /usr/src/googletest -Dgtest_disable_pthreads=OFF \
      -DCMAKE_BUILD_TYPE=Debug
}

# Configures and builds the project for Windows with a preset of
# CMakePresets.json: windows (the release build) or windows-test. A file a
# core, as the Linux builds.
build_for_windows() {
  local preset=$1
  (cd "$root" && cmake --preset "$preset" --log-level=WARNING && cmake --build --preset "$preset" -j"$(nproc)")
}

# Fails, naming it, when the Windows program given imports a DLL that not
# every Windows ships, such as the compiler's own runtime; also when its
# imports cannot be read at all.
check_windows_imports() {
  local listing dlls dll
  # objdump's headings are read, so they must be in English.
  if ! listing=$(LC_ALL=C x86_64-w64-mingw32-objdump -p "$1"); then
    echo "Could not read the imports of $(basename "$1")" >&2
    return 1
  fi
  dlls=$(awk '/DLL Name:/ { print toupper($3) }' <<<"$listing")
  if [ -z "$dlls" ]; then
    echo "$(basename "$1") lists no DLLs; every Windows program imports some" >&2
    return 1
  fi
  for dll in $dlls; do
    case $dll in
      OPENGL32.DLL | GLU32.DLL | GDI32.DLL | USER32.DLL | KERNEL32.DLL | ADVAPI32.DLL | WINMM.DLL | MSVCRT.DLL) ;;
      *)
        echo "$(basename "$1") needs $dll, which Windows does not ship" >&2
        return 1
        ;;
    esac
  done
}

# The wine prefix every test's wine session is copied from
# (tests/windows/start_under_wine.sh), made before the tests start (that takes
# some seconds the first time) so that tests running side by side never race
# to make it, and left alone once its wineserver has ended. Needs DISPLAY. A
# program that crashes ends at once with its exception's code
# (WINE_NO_DEBUGGER), as on Windows without a debugger.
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
  if ! wine cmd /c exit >"$log" 2>&1 || ! wineserver -w >>"$log" 2>&1; then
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
# wineserver and all it runs, and removes the folder.
end_wine_sessions() {
  local session
  for session in "$1"/*; do
    [ ! -d "$session" ] || WINEPREFIX="$session" wineserver -k 2>/dev/null || true
  done
  rm -rf "$1"
}
