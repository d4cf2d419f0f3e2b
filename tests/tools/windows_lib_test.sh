#!/usr/bin/env bash
# The Windows build's shell library. The import check passes only a program
# whose imports it has read and found all shipped with Windows. freeglut's
# source comes from the Debian archive of the machine's apt sources, never
# from another repository there, is refused when a file differs from the
# pinned sums, and is fetched without running apt's update or its hooks.
# wine starts in a tree that has no build folder yet.
source "$(dirname "$0")/fakes.sh"
root=$repository
source "$repository/tools/lib/windows.sh"

# objdump's listing | exit status | what the check must say
while IFS='|' read -r listing status expected; do
  fake x86_64-w64-mingw32-objdump "printf '$listing'; exit $status"
  if check_windows_imports program.exe 2>/dev/null; then outcome=passes; else outcome=fails; fi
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
if LANGUAGE=fr LC_ALL=fr_FR.UTF-8 check_windows_imports program.exe 2>/dev/null; then outcome=passes; else outcome=fails; fi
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

# As wine does, the fake makes the prefix but not the folders above it.
fake wine 'mkdir "$WINEPREFIX" 2>/dev/null || [ -d "$WINEPREFIX" ] ||
  { echo "wine: chdir to $WINEPREFIX : No such file or directory"; exit 1; }'
windows_root="$scratch/fresh-tree/build/windows"
check "wine starts in a tree with no build folder" start_wine
check "with the tree's own prefix" [ -d "$scratch/fresh-tree/build/windows/wine" ]

finish
