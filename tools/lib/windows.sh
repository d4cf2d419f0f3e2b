# Shared by the Windows build and its tests: the cross toolchain, the
# libraries cross-built from Debian's sources, and wine.

WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev zip)
# For the Windows tests: GoogleTest's source to cross-build, wine and X.
WINDOWS_TEST_PACKAGES=(googletest wine wine64 xvfb)
# The version the Linux build links.
FREEGLUT_VERSION=3.4.0
FREEGLUT_DEBIAN_VERSION=$FREEGLUT_VERSION-1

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

# A deb-src entry for every deb entry of this machine's apt configuration, in
# a sources list and state folder of our own: apt fetches the source package
# from the machine's own mirror while nothing under /etc changes.
fetch_freeglut_source() {
  local apt="$windows_deps/apt"
  local source_dir="$windows_deps/src"
  if [ -d "$source_dir/freeglut-$FREEGLUT_VERSION" ]; then
    return 0
  fi
  rm -rf "$apt" "$source_dir"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$source_dir"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
  : >"$apt/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    sed -n 's/^deb\s/deb-src /p' "$file" >>"$apt/sources.list"
  done
  local options=(
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    # The build folder is seldom open to apt's own download user; as root,
    # apt would fall back to downloading as root anyway, with a warning.
    -o "APT::Sandbox::User=root"
  )
  apt-get "${options[@]}" update -qq
  # apt has checked the files against the signed index; the uploader's own
  # signature on the .dsc would need the Debian keyring besides.
  (cd "$source_dir" && apt-get "${options[@]}" source --download-only -qq "freeglut=$FREEGLUT_DEBIAN_VERSION" &&
    dpkg-source --no-check -x "freeglut_$FREEGLUT_DEBIAN_VERSION.dsc" "freeglut-$FREEGLUT_VERSION" >/dev/null)
}

# freeglut as a static library (with GL/glut.h, as GLUT's replacement),
# installed under build/windows/deps/freeglut; kept there for later runs.
build_freeglut() {
  local prefix="$windows_deps/freeglut"
  [ -f "$prefix/lib/libglut.a" ] && return 0
  fetch_freeglut_source
  local build="$windows_deps/freeglut-build"
  cmake -S "$windows_deps/src/freeglut-$FREEGLUT_VERSION" -B "$build" --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_REPLACE_GLUT=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF >/dev/null
  quietly "$build.log" cmake --build "$build" -j2
  quietly "$build.log" cmake --install "$build"
}

# GoogleTest from the source Debian ships in /usr/src/googletest, built with
# the same toolchain and installed under build/windows/deps/googletest.
build_googletest() {
  local prefix="$windows_deps/googletest"
  [ -f "$prefix/lib/libgtest.a" ] && return 0
  local build="$windows_deps/googletest-build"
  cmake -S /usr/src/googletest -B "$build" --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -Dgtest_disable_pthreads=OFF >/dev/null
  quietly "$build.log" cmake --build "$build" -j2
  quietly "$build.log" cmake --install "$build"
}

# Configures and builds the project for Windows with a preset of
# CMakePresets.json: windows (the release build) or windows-test.
build_for_windows() {
  local preset=$1
  (cd "$root" && cmake --preset "$preset" --log-level=WARNING && cmake --build --preset "$preset" -j2)
}

# Fails, naming it, when the Windows program given imports a DLL that not
# every Windows ships, such as the compiler's own runtime.
check_windows_imports() {
  local dll
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print toupper($3) }'); do
    case $dll in
      OPENGL32.DLL | GLU32.DLL | GDI32.DLL | USER32.DLL | KERNEL32.DLL | ADVAPI32.DLL | WINMM.DLL | MSVCRT.DLL) ;;
      *)
        echo "$(basename "$1") needs $dll, which Windows does not ship" >&2
        return 1
        ;;
    esac
  done
}

# One wine prefix for every test, made before the tests start (that takes
# some seconds the first time) so that tests running side by side never race
# to make it. Needs DISPLAY.
start_wine() {
  export WINEPREFIX="$windows_root/wine" WINEDEBUG=-all
  wine cmd /c exit >/dev/null 2>&1
}

# Ends every wine process of the prefix, its wineserver with them.
stop_wine() {
  wineserver -k 2>/dev/null || true
}
