#!/usr/bin/env bash
# The Windows build's shell library and import check. The import check
# passes only a program whose imports it has read and found all shipped with
# Windows. freeglut's source comes from the Debian archive of the machine's
# apt sources, never from another repository there, is refused when a file
# differs from the pinned sums, and is fetched without running apt's update
# or its hooks. freeglut's Windows build is made anew when anything that goes
# into it changes, and once when two commands in one tree ask at once. wine
# starts in a tree that has no build folder yet.
source "$(dirname "$0")/fakes.sh"
root=$repository
source "$repository/tools/lib/windows.sh"
check_imports="$repository/tools/lib/windows_imports.py"

# objdump's listing | exit status | what the check must say
while IFS='|' read -r listing status expected; do
  fake x86_64-w64-mingw32-objdump "printf '$listing'; exit $status"
  if "$check_imports" program.exe 2>/dev/null; then outcome=passes; else outcome=fails; fi
  check "the import check $expected for: ${listing:-nothing} (objdump's status $status)" \
    [ "$outcome" = "$expected" ]
done <<'CASES'
\tDLL Name: KERNEL32.dll\n\tDLL Name: opengl32.dll\n\tDLL Name: msvcrt.dll\n|0|passes
\tDLL Name: KERNEL32.dll\n\tDLL Name: libstdc++-6.dll\n|0|fails
\tDLL Name: KERNEL32.dll\n|1|fails
|1|fails
|0|fails
CASES

# objdump speaks the user's language unless told otherwise.
fake x86_64-w64-mingw32-objdump '[ "${LC_ALL:-}" = C ] && heading="DLL Name" || heading="Nom DLL"
printf "\t%s: KERNEL32.dll\n" "$heading"'
if LANGUAGE=fr LC_ALL=fr_FR.UTF-8 "$check_imports" program.exe 2>/dev/null; then outcome=passes; else outcome=fails; fi
check "the import check reads objdump's listing in any locale" [ "$outcome" = passes ]

# A Debian archive and a third-party repository of the same suite, listed
# first; each serves files of freeglut's names that differ from the real ones.
fake_apt_config
for name in debian elsewhere; do
  mkdir -p "$scratch/$name/pool/main/f/freeglut"
  while read -r sum file; do
    echo "from $name" >"$scratch/$name/pool/main/f/freeglut/$file"
  done <<<"$FREEGLUT_SOURCE_SHA256"
done
add_archive 10-elsewhere.list Example Example <<<"deb file:$scratch/elsewhere bookworm main"
add_archive 20-debian.sources Debian Debian <<SOURCES
Types: deb
URIs: file:$scratch/debian
Suites: bookworm
Components: main
SOURCES
# A hook as the machine's own configuration may have: it must never run.
cat >"$apt_dir/apt.conf.d/hooks" <<HOOKS
APT::Update::Pre-Invoke { "touch $scratch/hook-ran"; };
APT::Update::Post-Invoke-Success { "touch $scratch/hook-ran"; };
DPkg::Pre-Invoke { "touch $scratch/hook-ran"; };
HOOKS

windows_deps="$scratch/deps"
fetch_freeglut_source 2>"$scratch/fetch.err" && fetched=true || fetched=false
check "files that differ from the pinned sums are refused" [ $fetched = false ]
check "nothing is unpacked from them" [ ! -e "$windows_deps/src/freeglut-$FREEGLUT_VERSION" ]
check "the refusal names the Debian archive" grep -q "from file:$scratch/debian/ are not" "$scratch/fetch.err"
check "the third-party repository is not asked" \
  bash -c '! grep -Rq "from elsewhere" "$1"' - "$windows_deps"
check "no apt hook runs" [ ! -e "$scratch/hook-ran" ]

# freeglut's Windows build is kept while its source is the one named, made
# anew from a new source once the version and sums name another, and never
# taken for whole when its install was cut short. The fake archive serves
# each version's files with made-up contents, and the fake CMake installs, as
# the library, the .dsc that its source was unpacked from.
publish_freeglut() {
  local pool="$scratch/debian/pool/main/f/freeglut" file
  FREEGLUT_VERSION=$1
  FREEGLUT_DEBIAN_VERSION=$1-$2
  FREEGLUT_SOURCE_SHA256=$(
    for file in "freeglut_$1-$2.dsc" "freeglut_$1.orig.tar.gz" "freeglut_$1-$2.debian.tar.xz"; do
      echo "$file" >"$pool/$file"
      (cd "$pool" && sha256sum "$file")
    done
  )
}
fake dpkg-source '[ "$2" = -x ] && mkdir -p "$4" && cp "$3" "$4/unpacked-from"'
# The packages that go into a build are of the version in the file mingw-version.
echo 12.2 >"$scratch/mingw-version"
fake dpkg-query 'printf "%s $(cat "'"$scratch"'/mingw-version")\n" "${@:3}"'
windows_toolchain="$scratch/toolchain.cmake"
cp "$repository/cmake/mingw-w64-x86_64.cmake" "$windows_toolchain"
fake cmake '
case $1 in
  -S)
    mkdir -p "$4"
    echo "$2 $(printf "%s\n" "$@" | sed -n "s/^-DCMAKE_INSTALL_PREFIX=//p")" >"$4/made"
    echo "$2" >>"'"$scratch"'/configured"
    ;;
  --build)
    [ ! -e "'"$scratch"'/slow" ] || sleep 1
    ;;
  --install)
    read -r source prefix <"$2/made"
    mkdir -p "$prefix/lib"
    [ ! -e "'"$scratch"'/cut-short" ] || exit 1
    cp "$source/unpacked-from" "$prefix/lib/libglut.a"
    ;;
esac'
# built DEBIAN-VERSION BUILDS: the library installed is made from that
# version's source, and the source was configured BUILDS times in all.
built() {
  [ "$(cat "$windows_deps/freeglut/lib/libglut.a")" = "freeglut_$1.dsc" ] &&
    [ "$(wc -l <"$scratch/configured")" -eq "$2" ]
}
publish_freeglut 3.4.0 1
build_freeglut >/dev/null
check "freeglut is built from its source" built 3.4.0-1 1
build_freeglut >/dev/null
check "and kept while that source is named" built 3.4.0-1 1
publish_freeglut 3.4.0 2
build_freeglut >/dev/null
check "another Debian revision of the same version is built anew from its own source" built 3.4.0-2 2
publish_freeglut 3.6.0 1
touch "$scratch/cut-short"
build_freeglut >/dev/null 2>&1 && status=0 || status=$?
rm "$scratch/cut-short"
check "an install cut short fails the build" [ "$status" -ne 0 ]
build_freeglut >/dev/null
check "and the new version is built anew the next time" built 3.6.0-1 4
# A tree that holds the unpacked source alone, as the reproducibility check's
# copies do, builds from it without the archive.
rm -r "$windows_deps/freeglut" "$scratch/debian/pool/main/f/freeglut"/*
build_freeglut >/dev/null
check "an unpacked source is built from without fetching it again" built 3.6.0-1 5

# Two commands in one tree that build at once both succeed, with one build.
publish_freeglut 3.7.0 1
touch "$scratch/slow"
build_freeglut >/dev/null 2>&1 &
first=$!
build_freeglut >/dev/null 2>&1 && second=0 || second=$?
wait "$first" && first=0 || first=$?
rm "$scratch/slow"
check "two builds at once both succeed" [ "$first:$second" = 0:0 ]
check "with one build of the library" built 3.7.0-1 6

# A build is kept while what goes into it is the same, and made anew when the
# compilers, the toolchain file or an option changes.
# what changes | the change
while IFS='|' read -r change command; do
  builds=$(wc -l <"$scratch/configured")
  eval "$command"
  build_freeglut >/dev/null
  if [ "$change" = nothing ]; then
    check "the build is kept when nothing changes" [ "$(wc -l <"$scratch/configured")" -eq "$builds" ]
  else
    check "the build is made anew when $change changes" [ "$(wc -l <"$scratch/configured")" -eq $((builds + 1)) ]
  fi
  check "and holds the library" built 3.7.0-1 "$(wc -l <"$scratch/configured")"
done <<'CASES'
nothing|true
the compilers' version|echo 12.3 >"$scratch/mingw-version"
the toolchain file|echo '# Another setting' >>"$windows_toolchain"
an option|FREEGLUT_OPTIONS+=(-DOPTION=2)
CASES

# As wine does, the fake makes the prefix but not the folders above it.
fake wine 'mkdir "$WINEPREFIX" 2>/dev/null || [ -d "$WINEPREFIX" ] ||
  { echo "wine: chdir to $WINEPREFIX : No such file or directory"; exit 1; }'
fake wineserver 'echo "$WINEPREFIX $*" >>"'"$scratch"'/wineserver"'
windows_root="$scratch/fresh-tree/build/windows"
check "wine starts in a tree with no build folder" start_wine
check "with the tree's own prefix" [ -d "$scratch/fresh-tree/build/windows/wine" ]
check "and waits for its wineserver to end before any session copies it" \
  [ "$(cat "$scratch/wineserver")" = "$windows_root/wine -w" ]

# Sessions whose start was killed outright are ended and removed with the
# prefix's own wineserver, the prefix kept; but only this command's sessions:
# another command of the same tree, with wine started in a shell of its own,
# keeps its sessions running. A command handed this one's folder of sessions
# in its environment, whose own wine never started, ends none of them.
(start_wine && mkdir "$wine_sessions/session.other" && echo "$wine_sessions/session.other" >"$scratch/other")
other=$(cat "$scratch/other")
mkdir "$wine_sessions/session.left"
own_sessions=$wine_sessions
: >"$scratch/wineserver"
bash -c 'root=$1; source "$root/tools/lib/windows.sh"; windows_root=$2; stop_wine' - "$repository" "$windows_root"
check "a command whose wine never started ends only the prefix's wineserver" \
  [ "$(cat "$scratch/wineserver")" = "$windows_root/wine -k" ]
: >"$scratch/wineserver"
stop_wine
check "stopping wine ends the prefix's wineserver and this command's session" \
  [ "$(sort "$scratch/wineserver")" = "$(printf '%s -k\n' "$windows_root/wine" "$own_sessions/session.left")" ]
check "removes this command's sessions" [ ! -e "$own_sessions" ]
check "keeps another command's session" [ -d "$other" ]
check "and keeps the prefix" [ -d "$windows_root/wine" ]

finish
