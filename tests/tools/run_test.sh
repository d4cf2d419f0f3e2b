#!/usr/bin/env bash
# The run command hands the user's arguments to the program as given. Without
# a display it adds only what puts the window in the screen's corner, and that
# only when the user names no -geometry of their own; it saves the window
# itself, wherever it is. A copy of the command runs in a scratch tree on a
# real Xvfb, with a fake build, a fake program that notes its arguments, and
# a fake capture; every package counts as installed.
source "$(dirname "$0")/fakes.sh"
tree="$scratch/tree"
mkdir -p "$tree/tools/lib" "$tree/build/release/app"
cp "$repository/tools/run.sh" "$tree/tools/"
cp "$repository"/tools/lib/*.sh "$tree/tools/lib/"

fake_all_installed
fake cmake ':'
# Without a display of the test's own it runs until the command stops it.
cat >"$tree/build/release/app/wire-orbit" <<FAKE
#!/usr/bin/env bash
echo "\$*" >"$scratch/arguments"
[ "\$DISPLAY" = test-display ] || exec sleep 60
FAKE
chmod +x "$tree/build/release/app/wire-orbit"
# As ImageMagick's, it finds no window before the program has started.
fake import '
[ -s "'"$scratch"'/arguments" ] || exit 1
echo "${*:1:$#-1}" >"'"$scratch"'/import"
convert -size 64x48 xc:black -fill white -draw "point 3,3" "${!#}"'

# Each case: the user's arguments, and what the program gets without a display.
while IFS='|' read -r given passed; do
  rm -f "$scratch/arguments" "$scratch/import"
  read -ra arguments <<<"$given"
  env -u DISPLAY WIRE_ORBIT_SECONDS=0 "$tree/tools/run.sh" "${arguments[@]}" >"$scratch/out" 2>&1 &&
    status=0 || status=$?
  check "'$given': the command succeeds" [ "$status" -eq 0 ]
  check "'$given': the program gets '$passed'" [ "$(cat "$scratch/arguments")" = "$passed" ]
  check "'$given': the window itself is saved" [ "$(cat "$scratch/import")" = "-window wire.orbit" ]
  [ "$status" -eq 0 ] || cat "$scratch/out"
done <<'CASES'
|-geometry +0+0
-iconic|-geometry +0+0 -iconic
-geometry 320x200+100+50|-geometry 320x200+100+50
-iconic -geometry +300+200|-iconic -geometry +300+200
CASES

rm -f "$scratch/arguments"
DISPLAY=test-display "$tree/tools/run.sh" -geometry 320x200+100+50 >"$scratch/out" 2>&1 && status=0 || status=$?
check "with a display, the program runs there" [ "$status" -eq 0 ]
check "with the user's arguments only" [ "$(cat "$scratch/arguments")" = "-geometry 320x200+100+50" ]
finish
