# The benchmark command's tables and plots: the start-up table from Google
# Benchmark's JSON with the figures the plots read, and the plots drawn as
# SVG by gnuplot from those figures and from the frame benchmark's.

# The header of the start-up figures (startup_table's DATA) and of the fit.
STARTUP_DATA_HEADER="run,benchmark,corners,median_ms,cv_percent,ns_per_corner"
STARTUP_FIT_HEADER="ns_per_corner,rms_percent"

# startup_table DATA RUN [FIT]: Google Benchmark's JSON on the standard input,
# one field a line, as a Markdown table of medians on the standard output.
# Each row is added to the file DATA as well, named RUN, in the columns of
# STARTUP_DATA_HEADER; the straight-line fit of the mesh's growth, where the
# JSON has one, goes to the file FIT in those of STARTUP_FIT_HEADER. Fails,
# naming them, when a benchmark failed.
startup_table() {
  awk -v data="$1" -v run="$2" -v fit="${3:-}" '
    function value(line) {
      sub(/^[^:]*: */, "", line)
      sub(/,$/, "", line)
      gsub(/"/, "", line)
      return line
    }
    function duration(time, unit) {
      if (unit == "us") unit = "µs"
      return sprintf(time < 10 ? "%.2f %s" : "%.0f %s", time, unit)
    }
    function milliseconds(time, unit) {
      if (unit == "ns") return time / 1e6
      if (unit == "us") return time / 1e3
      if (unit == "s") return time * 1e3
      return time
    }
    /^ *"name":/ { name = value($0); sub(/\/real_time/, "", name) }
    /^ *"aggregate_name":/ { aggregate = value($0) }
    /^ *"real_time":/ { real = value($0) + 0 }
    /^ *"time_unit":/ { unit = value($0) }
    /^ *"corners":/ { corners = value($0) + 0 }
    /^ *"time_per_corner":/ { perCorner = value($0) + 0 }
    /^ *"real_coefficient":/ { coefficient = value($0) + 0 }
    /^ *"rms":/ { rms = value($0) + 0 }
    /^ *"error_message":/ { failed = failed " " name ": " value($0) }
    /^ *}/ && name != "" {
      base = name
      sub(/_(median|mean|stddev|cv)$/, "", base)
      if (aggregate == "median") {
        order[++count] = base
        median[base] = duration(real, unit)
        medianMs[base] = milliseconds(real, unit)
        cornersOf[base] = corners
        perCornerOf[base] = perCorner * 1e9
      } else if (aggregate == "cv") {
        cv[base] = real * 100
      }
      name = ""
    }
    END {
      print "| Benchmark | Corners | Median | Spread (CV) | Per corner |"
      print "|---|--:|--:|--:|--:|"
      for (i = 1; i <= count; ++i) {
        b = order[i]
        printf "| `%s` | %d | %s | %.1f %% | %.1f ns |\n", b, cornersOf[b], median[b], cv[b], perCornerOf[b]
        printf "%s,%s,%d,%.6f,%.3f,%.3f\n", run, b, cornersOf[b], medianMs[b], cv[b], perCornerOf[b] >>data
      }
      if (coefficient > 0) {
        printf "\nMesh construction fitted to a straight line through the origin: %.1f ns per corner, ", coefficient
        printf "%.0f %% root-mean-square deviation from it.\n", rms * 100
        if (fit != "") printf "%.6f,%.6f\n", coefficient, rms * 100 >>fit
      }
      if (failed != "") {
        print "\nFailed:" failed
        exit 1
      }
    }
  '
}

# plot SCRIPT SVG ARGUMENTS...: draws one plot with the gnuplot script of
# tools/lib, which reads the files named in its arguments; fails, with
# gnuplot's words, when gnuplot does.
plot() {
  local script=$1 svg=$2
  shift 2
  if ! command -v gnuplot >/dev/null 2>&1; then
    echo "gnuplot is needed to draw $svg (Debian's gnuplot-nox)" >&2
    return 1
  fi
  if ! gnuplot -c "$root/tools/lib/$script" "$svg" "$@"; then
    echo "gnuplot could not draw $svg" >&2
    return 1
  fi
}

# round_medians PREFIX: each way's median frame of each round, from the
# frames in PREFIX-times.csv (way,round,ms), written to PREFIX-rounds.csv as
# way,round,median_ms in the same order.
round_medians() {
  awk -F, '
    NR == 1 { if ($0 != "way,round,ms") { print "not a file of frame times: " FILENAME > "/dev/stderr"; exit 1 }; next }
    {
      key = $1 "," $2
      if (!(key in count)) order[++keys] = key
      frames[key, ++count[key]] = $3 + 0
    }
    END {
      print "way,round,median_ms"
      for (k = 1; k <= keys; ++k) {
        key = order[k]
        n = count[key]
        for (i = 1; i <= n; ++i) sorted[i] = frames[key, i]
        for (i = 2; i <= n; ++i)
          for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) { swap = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = swap }
        median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
        printf "%s,%.6f\n", key, median
      }
    }' "$1-times.csv" >"$1-rounds.csv"
}

# plot_frames SVG PREFIX TITLE: the frame plot of one platform, from the
# files that frame_bench --data PREFIX wrote.
plot_frames() {
  local svg=$1 prefix=$2 title=$3 figures
  round_medians "$prefix" || return 1
  figures=$(awk -F, 'NR == 2 { print $9, $10 }' "$prefix-ways.csv") || return 1
  local -a base_and_spread
  read -r -a base_and_spread <<<"$figures"
  if [ ${#base_and_spread[@]} -ne 2 ]; then
    echo "No frame figures in $prefix-ways.csv" >&2
    return 1
  fi
  plot benchmark_frames.gp "$svg" "$prefix-rounds.csv" "$prefix-ways.csv" "${base_and_spread[@]}" "$title"
}
