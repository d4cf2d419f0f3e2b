#!/usr/bin/env bash
# The committed PNGs are the committed SVG rendered by rsvg-convert at their
# sizes, and the ICO holds exactly those PNGs' pixels, at the same sizes.
#
# Another librsvg draws the same SVG a little differently, at its edges only.
# Cairo, which draws for it, flattens round joins and caps to within a tenth
# of a pixel, and each version may sample a pixel's coverage on a grid of its
# own: an edge may land up to about a fifth of a pixel elsewhere, which
# changes each pixel it crosses by up to that share of its colour. So no
# channel of any pixel may differ by more than a quarter, and only pixels on
# edges may differ by more than 3 %: at most one for each row, where the
# icon's edges cross eight. Debian 13's and Debian testing's librsvg differ
# from Debian 12's by at most 9 %, in at most 14 pixels. A moved or widened
# stroke changes edge pixels by half or more; a changed colour changes
# thousands of pixels.
#
# The pixels are compared as bytes: ImageMagick 6 and 7 count and print
# differing pixels in ways of their own.
# Usage: icons_rendered_from_svg_test.sh ICONS_DIR WORK_DIR SIZE...
set -euo pipefail
icons=$1
work=$2
shift 2

rm -rf "$work"
mkdir -p "$work/ico"

# One line for each pixel: its red, green, blue and alpha bytes.
channels() {
  convert "$1" -depth 8 rgba:- | od -An -v -tu1 -w4
}

# How far the renderings A and B of SIZE x SIZE pixels are apart: "WORST
# COUNT", the largest difference of any channel (of 255), and how many pixels
# differ by more than 3 % (8 of 255) in a channel; "unreadable" when either
# does not hold that many pixels.
apart() {
  paste <(channels "$1") <(channels "$2") | awk -v pixels=$(($3 * $3)) '
    NF != 8 { bad = 1; exit }
    {
      largest = 0
      for (i = 1; i <= 4; i++) {
        d = $i - $(i + 4)
        if (d < 0) d = -d
        if (d > largest) largest = d
      }
      if (largest > worst) worst = largest
      if (largest > 8) count++
    }
    END { if (bad || NR != pixels) print "unreadable"; else print worst + 0, count + 0 }'
}

status=0
for size in "$@"; do
  rsvg-convert --width "$size" --height "$size" --output "$work/$size.png" "$icons/wire-orbit.svg"
  read -r worst count < <(apart "$work/$size.png" "$icons/wire-orbit-$size.png" "$size")
  if [ "$worst" = unreadable ]; then
    echo "wire-orbit-$size.png is not a $size x $size picture"
    status=1
  elif [ "$worst" -gt 64 ] || [ "$count" -gt "$size" ]; then
    echo "wire-orbit-$size.png is not the SVG rendered at $size x $size:" \
      "$count pixels differ by more than 3 %, the most by $worst of 255"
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
  if ! cmp -s <(channels "$image") <(channels "$icons/wire-orbit-$size.png"); then
    echo "wire-orbit.ico: the $size x $size image differs from wire-orbit-$size.png"
    status=1
  fi
done
exit "$status"
