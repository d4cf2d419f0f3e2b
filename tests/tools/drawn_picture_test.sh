#!/usr/bin/env bash
# The commands save a picture of the program's window only once something is
# drawn in it, however long the first frame takes; a program that ends first
# is a failure, not a black picture.
source "$(dirname "$0")/fakes.sh"
source "$repository/tools/lib/common.sh"

# A capture that sees a black window the first three times, then one white
# pixel, as a slow first frame would show.
fake capture '
looks=$(($(cat "'"$scratch"'/looks" 2>/dev/null || echo 0) + 1))
echo "$looks" >"'"$scratch"'/looks"
if [ "$looks" -le 3 ]; then
  convert -size 64x48 xc:black "$1"
else
  convert -size 64x48 xc:black -fill white -draw "point 3,3" "$1"
fi'

sleep 60 &
running=$!
check "a window that is black at first is waited for" \
  wait_for_drawn_picture "$running" "$scratch/picture.png" capture
check "the picture kept is the drawn one" \
  [ "$(convert "$scratch/picture.png" -format '%[fx:maxima]' info:)" = 1 ]
check "it took four looks" [ "$(cat "$scratch/looks")" = 4 ]
kill "$running"

rm -f "$scratch/looks"
sleep 0.2 &
ending=$!
wait_for_drawn_picture "$ending" "$scratch/ended.png" capture 2>"$scratch/ended.err" && waited=true || waited=false
check "a program that ends before drawing fails the wait" [ $waited = false ]
check "saying so" grep -q "ended before anything was drawn" "$scratch/ended.err"
finish
