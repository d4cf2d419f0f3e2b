#!/usr/bin/env bash
# The rebuild check, in a committed copy of it with a fake tools/sbuild.sh
# that makes the package from the clone it lies in: it passes only when the
# rebuild is the same bytes, and fails on a package that depends on the
# folder its build was started from, the caller's flags, the clone's git
# settings or the nocheck profile, and on a rebuild that makes nothing. A
# foreign architecture's package is cross-built again.
source "$(dirname "$0")/fakes.sh"
fake dpkg 'echo amd64'
fake dpkg-deb 'basename "$2" .deb | sed "s/.*_//"'
fake diffoscope 'echo "diffoscope: $*"'

repo="$scratch/repo"
mkdir -p "$repo/tools"
cp "$repository/tools/check_rebuild.sh" "$repo/tools/"
echo "a text file" >"$repo/README.md"
cat >"$repo/tools/sbuild.sh" <<SBUILD
#!/usr/bin/env bash
root=\$(cd "\$(dirname "\$0")/.." && pwd)
arch=amd64 nocheck=
[ "\$1" != --nocheck ] || { nocheck=yes; shift; }
[ "\$1" != --host ] || arch=\$2
case \$arch:\$(cat "$scratch/fault") in
  *:"a package that holds its starting folder") content="from \$PWD" ;;
  *:"a package that holds the caller's flags") content="with \${DEB_CXXFLAGS_APPEND:-}" ;;
  *:"a package whose text follows core.autocrlf") content=\$(git -C "\$root" archive HEAD tools | od -c) ;;
  *:"a package whose files follow export-ignore") content=\$(git -C "\$root" archive HEAD | tar -t) ;;
  *:"a package that nocheck changes") content="tests \${nocheck:-built}" ;;
  *:"a rebuild that makes nothing") [ -z "\$nocheck" ] || { echo "\$root/build/none.deb"; exit 0; } ;;
esac
mkdir -p "\$root/build/debs"
echo "\${content:-a package for \$arch}" >"\$root/build/debs/wire-orbit_1.0.0-1_\$arch.deb"
echo "\$root/build/debs/wire-orbit_1.0.0-1_\$arch.deb"
SBUILD
chmod 755 "$repo/tools/"*.sh
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=A -c user.email=a@example.org commit -q -m tools

# The fault | the architecture | whether the check passes | what it must say
while IFS='|' read -r fault arch expected said; do
  echo "$fault" >"$scratch/fault"
  rm -rf "$repo/build"
  host=()
  [ "$arch" = amd64 ] || host=(--host "$arch")
  deb=$(cd "$repo" && tools/sbuild.sh "${host[@]}" bookworm)
  (cd "$repo" && tools/check_rebuild.sh bookworm "$deb") >"$scratch/out" 2>&1 && outcome=passes || outcome=fails
  check "the check $expected with $fault ($arch)" [ "$outcome" = "$expected" ]
  check "and says: $said" grep -qF "$said" "$scratch/out"
done <<'CASES'
none|amd64|passes|wire-orbit_1.0.0-1_amd64.deb: the rebuild is the same bytes
none|arm64|passes|wire-orbit_1.0.0-1_arm64.deb: the rebuild is the same bytes
a package that holds its starting folder|amd64|fails|the rebuild is missing or differs
a package that holds the caller's flags|amd64|fails|the rebuild is missing or differs
a package whose text follows core.autocrlf|amd64|fails|the rebuild is missing or differs
a package whose files follow export-ignore|amd64|fails|the rebuild is missing or differs
a package that nocheck changes|amd64|fails|the rebuild is missing or differs
a rebuild that makes nothing|amd64|fails|the rebuild is missing or differs
CASES
finish
