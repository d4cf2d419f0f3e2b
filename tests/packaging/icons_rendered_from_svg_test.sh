#!/usr/bin/env bash
# The committed PNGs are the committed SVG rendered by rsvg-convert at their
# sizes, and the ICO holds exactly those PNGs' pixels, at the same sizes.
# Another librsvg smooths edges a little differently: Debian 13's moves a
# dozen edge pixels of the 256-pixel icon by up to 9 %, so one pixel in a
# thousand may differ by more than 3 %. A changed stroke moves hundreds.
# Usage: icons_rendered_from_svg_test.sh ICONS_DIR WORK_DIR SIZE...
set -euo pipefail
icons=$1
work=$2
shift 2

rm -rf "$work"
mkdir -p "$work/ico"
# Pixels of two pictures further apart than `fuzz` in any channel.
differing() {
  compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 || true
}

status=0
for size in "$@"; do
  rsvg-convert --width "$size" --height "$size" --output "$work/$size.png" "$icons/wire-orbit.svg"
  count=$(differing "$work/$size.png" "$icons/wire-orbit-$size.png" 3%)
  if ! [ "$count" -le $((size * size / 1000)) ] 2>/dev/null; then
    echo "wire-orbit-$size.png: $count pixels differ from the SVG rendered at $size x $size"
    status=1
  fi
done

icotool --extract --output="$work/ico" "$icons/wire-orbit.ico"
sizes=$(icotool --list "$icons/wire-orbit.ico" | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')
wanted=$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')
if [ "$sizes" != "$wanted" ]; then
  echo "wire-orbit.ico holds the sizes $sizes, not $wanted"
  status=1
fi
for image in "$work"/ico/*.png; do
  size=$(identify -format '%w' "$image")
  count=$(differing "$image" "$icons/wire-orbit-$size.png" 0)
  if [ "$count" != 0 ]; then
    echo "wire-orbit.ico: the $size x $size image differs from wire-orbit-$size.png in $count pixels"
    status=1
  fi
done
exit "$status"
