#!/usr/bin/env bash
# The reproducibility check, in a copy of the tools with fake builds and a
# fake reprotest that keeps its store as reprotest 0.7.23 does. It passes
# only when the release's artifacts are the same twice and the release's
# tarball is the one the tree packs to: a tarball missing or another fails
# it, as does an artifact that differs. Each build is handed freeglut's
# source, never a freeglut built already.
source "$(dirname "$0")/fakes.sh"

# reprotest 0.7.23's store: each build runs in a copy of the source (here
# beside the store, so that the scratch folder holds it), and its
# artifacts are copied, with their paths, under NAME/source-root; a second
# build the same as the first is replaced with a link to it, and a
# comparison's report lies beside them.
fake reprotest '
for arg; do
  case $arg in
    --store-dir=*) store=${arg#*=} ;;
    --build-command=*) command=${arg#*=} ;;
    --*) ;;
    *) [ -z "${source:-}" ] && source=$arg || artifacts=$arg ;;
  esac
done
mkdir -p "$store"
for name in control experiment-1; do
  build="$store.testbed/build-$name"
  mkdir -p "$build"
  cp -a "$source/." "$build"
  mkdir -p "$store/$name/source-root"
  # The artifacts pattern is a glob, as reprotest hands it to sh.
  (cd "$build" && sh -ec "$command" && cp --parents -a -t "$store/$name/source-root" $artifacts) || exit 1
done
diff -r "$store/control" "$store/experiment-1" >"$store/experiment-1.diffoscope.out" || exit 1
rm -rf "$store/experiment-1"
ln -s control "$store/experiment-1"'
fake dpkg-query "echo 'install ok installed'"
# reprotest changes user through sudo, as root.
fake id 'echo 0'

# The tree: the check and its libraries; freeglut and the arm64 root as
# their libraries leave them, and release and package commands that make
# their artifacts as the fault file says.
repo="$scratch/repo"
mkdir -p "$repo/tools/lib" "$repo/debian"
cp "$repository/tools/check_reproducible.sh" "$repo/tools/"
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
cat >"$repo/tools/lib/arm64.sh" <<'LIBRARY'
ARM64_PACKAGES=()
make_arm64_sysroot() { :; }
LIBRARY
cat >"$repo/tools/release.sh" <<RELEASE
#!/usr/bin/env bash
set -euo pipefail
root=\$(cd "\$(dirname "\$0")/.." && pwd)
source "\$root/tools/lib/release.sh"
if [ ! -d "\$root/build/windows/deps/src/freeglut" ] || [ -e "\$root/build/windows/deps/freeglut" ]; then
  echo "Handed no freeglut source, or a freeglut built" >&2
  exit 1
fi
out="\$root/build/release-1.0.0"
mkdir -p "\$out"
fault=\$(cat "$scratch/fault")
case \$fault in
  "a missing tarball") ;;
  "another tarball") echo another >"\$out/wire-orbit-1.0.0.tar.gz" ;;
  *) pack_source_tree "\$root" "\$out/wire-orbit-1.0.0.tar.gz" 1.0.0 ;;
esac
zip="a zip"
[ "\$fault" != "a zip that differs" ] || zip="a zip built in \$PWD"
echo "\$zip" >"\$out/wire-orbit-1.0.0-windows-x86_64.zip"
RELEASE
cat >"$repo/tools/package.sh" <<'PACKAGE'
#!/usr/bin/env bash
mkdir -p "$4"
echo "an arm64 package" >"$4/wire-orbit_1.0.0-1_arm64.deb"
PACKAGE
chmod 755 "$repo/tools/"*.sh

# The fault | whether the check passes | what it must say
while IFS='|' read -r fault expected said; do
  echo "$fault" >"$scratch/fault"
  rm -rf "$repo/build"
  "$repo/tools/check_reproducible.sh" >"$scratch/out" 2>&1 && outcome=passes || outcome=fails
  check "the check $expected with $fault" [ "$outcome" = "$expected" ]
  check "and says: $said" grep -qF "$said" "$scratch/out"
done <<'CASES'
none|passes|Every release artifact is reproducible
a missing tarball|fails|The tarball made from the unpacked tarball is missing or not the tarball it came from
another tarball|fails|Not reproducible: tarball
a zip that differs|fails|Not reproducible: release
CASES
finish
