#!/usr/bin/env bash
# The reproducibility check, in a committed copy of the tools with fake
# builds and a fake reprotest that keeps its store as reprotest 0.7.23 does
# and builds a .dsc with reprotest's own preset for it, changed as the check
# asks. It passes only when the artifacts are the same twice and the tarball
# built is the one the tree packs to: a tarball missing or another fails it,
# as does an artifact that differs. Each build is handed freeglut's source,
# never a freeglut built already.
source "$(dirname "$0")/fakes.sh"

# reprotest 0.7.23's store: each build runs in a copy of the source (here
# beside the store, so that the scratch folder holds it), and its
# artifacts are copied, with their paths, under NAME/source-root; a second
# build the same as the first is replaced with a link to it, and a
# comparison's report lies beside them. The second build's environment
# holds REPROTEST_CAPTURE_ENVIRONMENT, as with the environment variation.
# Like reprotest, it runs on the system's Python, which has its modules.
fake reprotest '
expression=_
for arg; do
  case $arg in
    --store-dir=*) store=${arg#*=} ;;
    --build-command=*) command=${arg#*=} ;;
    --auto-preset-expr=*) expression=${arg#*=} ;;
    --*) ;;
    *) [ -z "${source:-}" ] && source=$arg || artifacts=$arg ;;
  esac
done
files=$source/.
if [ "$command" = auto ]; then
  command=$(/usr/bin/python3 -c "import sys
from reprotest import presets
print(eval(sys.argv[2], {\"_\": presets.preset_deb_dsc(sys.argv[1], [])}, {}).build_command)" \
    "$(basename "$source")" "$expression") || exit 1
  artifacts="*.*deb"
  files=$(dirname "$source")/.
fi
mkdir -p "$store"
for name in control experiment-1; do
  build="$store.testbed/$name/build"
  mkdir -p "$build"
  cp -a "$files" "$build"
  capture=
  [ "$name" = control ] || capture=REPROTEST_CAPTURE_ENVIRONMENT=i_capture_the_environment
  mkdir -p "$store/$name/source-root"
  # The artifacts pattern is a glob, as reprotest hands it to sh.
  (cd "$build" && env $capture sh -ec "$command" && cp --parents -a -t "$store/$name/source-root" $artifacts) ||
    exit 1
done
diff -r "$store/control" "$store/experiment-1" >"$store/experiment-1.diffoscope.out" || exit 1
rm -rf "$store/experiment-1"
ln -s control "$store/experiment-1"'
fake_all_installed
# reprotest changes user through sudo, as root.
fake id 'echo 0'
# dpkg-source unpacks into the folder named; dpkg-buildpackage puts the
# package beside the tree, holding the tree's path when the fault file asks
# for that. The preset must have called for no tests.
fake dpkg-source '[ "$1" = -x ] && mkdir "$3"'
fake dpkg-buildpackage '
[ "$DEB_BUILD_OPTIONS" = nocheck ] || exit 1
content="a package"
[ "$(cat "'"$scratch"'/fault")" != "a package built in its folder" ] || content="built in $PWD"
echo "$content" >../wire-orbit_1.0.0-1_amd64.deb'

# The tree: the check and its libraries; freeglut as its library leaves it;
# a source package command that makes a .dsc; a tarball command and a
# Windows build that make their artifacts as the fault file says.
repo="$scratch/repo"
mkdir -p "$repo/tools/lib" "$repo/debian"
cp "$repository/tools/check_reproducible.sh" "$repo/tools/"
cp "$repository/tools/source_tarball.py" "$repo/tools/real_source_tarball.py"
cp "$repository/tools/lib/common.sh" "$repository/tools/lib/release.sh" "$repo/tools/lib/"
printf 'wire-orbit (1.0.0-1) bookworm; urgency=medium\n\n  * A release.\n\n -- A <a@example.org>  %s\n' \
  'Sun, 13 Dec 2026 21:45:00 +0000' >"$repo/debian/changelog"
echo '/build*/' >"$repo/.gitignore"
cat >"$repo/tools/lib/windows.sh" <<'LIBRARY'
WINDOWS_PACKAGES=()
windows_deps="$root/build/windows/deps"
build_freeglut() {
  mkdir -p "$windows_deps/src/freeglut" "$windows_deps/freeglut-built" &&
    ln -sfn freeglut-built "$windows_deps/freeglut"
}
LIBRARY
echo 'WINDOWS_INSTALLER_PACKAGES=()' >"$repo/tools/lib/windows_installer.sh"
cat >"$repo/tools/source_package.sh" <<'SOURCE'
#!/bin/sh
mkdir -p "$1" && echo "a source package" >"$1/wire-orbit_1.0.0-1.dsc" && echo "$1/wire-orbit_1.0.0-1.dsc"
SOURCE
# The build's tarball command, run from the top of the unpacked tree as ".",
# packs the tree unless the fault file says otherwise.
cat >"$repo/tools/source_tarball.py" <<TARBALL
#!/usr/bin/env bash
case \$1:\$(cat "$scratch/fault") in
  .:"a missing tarball") ;;
  .:"another tarball") echo another >"\$2" ;;
  *) exec "\$(dirname "\$0")/real_source_tarball.py" "\$@" ;;
esac
TARBALL
cat >"$repo/tools/windows.sh" <<WINDOWS
#!/usr/bin/env bash
root=\$(cd "\$(dirname "\$0")/.." && pwd)
if [ ! -d "\$root/build/windows/deps/src/freeglut" ] || [ -e "\$root/build/windows/deps/freeglut" ]; then
  echo "Handed no freeglut source, or a freeglut built" >&2
  exit 1
fi
zip="a zip"
[ "\$(cat "$scratch/fault")" != "a zip that differs" ] || zip="a zip built in \$PWD"
mkdir -p "\$root/build/windows"
echo "\$zip" >"\$root/build/windows/wire-orbit-1.0.0-windows-x86_64.zip"
msi="an installer"
[ "\$(cat "$scratch/fault")" != "an installer that differs" ] || msi="an installer built at \$PWD"
echo "\$msi" >"\$root/build/windows/wire-orbit-1.0.0-windows-x86_64.msi"
echo "\$root/build/windows/wire-orbit-1.0.0-windows-x86_64.msi"
echo "\$root/build/windows/wire-orbit-1.0.0-windows-x86_64.zip"
WINDOWS
echo "a text file" >"$repo/README.md"
chmod 755 "$repo/tools/"*.sh "$repo/tools/"*.py
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m tools

# The fault | whether the check passes | what it must say
while IFS='|' read -r fault expected said; do
  echo "$fault" >"$scratch/fault"
  rm -rf "$repo/build"
  "$repo/tools/check_reproducible.sh" >"$scratch/out" 2>&1 && outcome=passes || outcome=fails
  check "the check $expected with $fault" [ "$outcome" = "$expected" ]
  check "and says: $said" grep -qF "$said" "$scratch/out"
done <<'CASES'
none|passes|Reproducible: the source tarball, the Windows installer and zip
a missing tarball|fails|The tarball made from the unpacked tarball is missing or not the tarball it came from
another tarball|fails|Not reproducible: tarball
a zip that differs|fails|Not reproducible: release
an installer that differs|fails|Not reproducible: release
a package built in its folder|fails|Not reproducible: deb
CASES
finish
