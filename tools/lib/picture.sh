# Shared by the checks that look at the program's window: whether a picture
# of it shows the model.

# Only black and pure white in a picture, and enough white to be the model:
# at least a fiftieth of the pixels, at most half. Prints the counts under
# the name given.
check_picture() {
  local histogram
  histogram=$(convert "$1" -alpha off -depth 8 -format %c histogram:info:-)
  awk -v name="$2" '
    { count = $1 + 0; total += count }
    /#FFFFFF / { white += count; next }
    /#000000 / { black += count; next }
    { other += count }
    END {
      printf "%s: %d white, %d black and %d other pixels\n", name, white, black, other
      exit !(total > 0 && other == 0 && white * 50 > total && white * 2 < total)
    }' <<<"$histogram"
}
