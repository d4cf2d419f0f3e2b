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
# hold), checks every file against the sums above and unpacks it. No apt
# state is read or written besides the files themselves.
fetch_freeglut_source() {
  local source_dir="$windows_deps/src"
  if [ -d "$source_dir/freeglut-$FREEGLUT_VERSION" ]; then
    return 0
  fi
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
    "$source_dir/freeglut-$FREEGLUT_VERSION" >/dev/null
}

# built_from PREFIX KEY: whether the library installed under PREFIX is
# whole and was built from what KEY names (mark_built_from).
built_from() {
  [ "$(cat "$1/built-from" 2>/dev/null)" = "$2" ]
}

# mark_built_from PREFIX KEY: marks the library installed under PREFIX as
# built from what KEY names, once it is whole.
mark_built_from() {
  echo "$2" >"$1/built-from"
}

# freeglut as a static library (with GL/glut.h, as GLUT's replacement),
# installed under build/windows/deps/freeglut; kept there for later runs
# while its source is the one named above, and else made anew from a source
# fetched anew.
build_freeglut() {
  local prefix="$windows_deps/freeglut"
  built_from "$prefix" "$FREEGLUT_SOURCE_SHA256" && return 0
  local build="$windows_deps/freeglut-build"
  echo "Building freeglut $FREEGLUT_DEBIAN_VERSION for Windows"
  rm -rf "$prefix" "$build" "$build.log" "$windows_deps/src"
  fetch_freeglut_source
  # freeglut asks for an old CMake, which newer ones (3.31) warn about; that
  # is freeglut's to change, not ours.
  cmake -S "$windows_deps/src/freeglut-$FREEGLUT_VERSION" -B "$build" --log-level=WARNING -Wno-deprecated \
    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_REPLACE_GLUT=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF >/dev/null
  quietly "$build.log" cmake --build "$build" -j2 && quietly "$build.log" cmake --install "$build" &&
    mark_built_from "$prefix" "$FREEGLUT_SOURCE_SHA256"
}

# GoogleTest from the source Debian ships in /usr/src/googletest, built with
# the same toolchain and installed under build/windows/deps/googletest; made
# anew when another version of Debian's package is installed.
build_googletest() {
  local prefix="$windows_deps/googletest"
  local version
  version=$(dpkg-query -W -f='${Version}' googletest)
  built_from "$prefix" "googletest $version" && return 0
  local build="$windows_deps/googletest-build"
  rm -rf "$prefix" "$build" "$build.log"
  cmake -S /usr/src/googletest -B "$build" --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -Dgtest_disable_pthreads=OFF >/dev/null
  quietly "$build.log" cmake --build "$build" -j2 && quietly "$build.log" cmake --install "$build" &&
    mark_built_from "$prefix" "googletest $version"
}

# Configures and builds the project for Windows with a preset of
# CMakePresets.json: windows (the release build) or windows-test.
build_for_windows() {
  local preset=$1
  (cd "$root" && cmake --preset "$preset" --log-level=WARNING && cmake --build --preset "$preset" -j2)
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
  export WINEPREFIX="$windows_root/wine" WINEDEBUG=-all WINEDLLOVERRIDES="$WINE_NO_DEBUGGER"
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
}

# Ends the wine that start_wine started: the prefix's wineserver, and every
# session of this command's starts that a start killed outright left behind,
# with their wineservers. The prefix is named here, since a cleanup can run
# before start_wine has set it.
stop_wine() {
  [ ! -d "$windows_root/wine" ] || WINEPREFIX="$windows_root/wine" wineserver -k 2>/dev/null || true
  [ -n "${wine_sessions:-}" ] || return 0
  local session
  for session in "$wine_sessions"/*; do
    [ ! -d "$session" ] || WINEPREFIX="$session" wineserver -k 2>/dev/null || true
  done
  rm -rf "$wine_sessions"
}
