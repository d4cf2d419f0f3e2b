#!/usr/bin/env bash
# The benchmark command's tables and plots: the figures the start-up plot
# reads are those of the report's tables, run by run; a failed benchmark
# fails the table; the frame plot is drawn from each round's median frame,
# with the base way and the A/A spread of the frame benchmark's figures; and
# a plot that gnuplot cannot draw, or figures that are missing, fail.
source "$(dirname "$0")/fakes.sh"
root=$repository
source "$repository/tools/lib/benchmark_report.sh"

# A benchmark's median or spread in Google Benchmark's JSON, one field a line.
aggregate() {
  local name=$1 aggregate=$2 time=$3 unit=$4 corners=$5 per_corner=$6
  cat <<JSON
    {
      "name": "$name/real_time_$aggregate",
      "run_name": "$name/real_time",
      "aggregate_name": "$aggregate",
      "real_time": $time,
      "time_unit": "$unit",
      "corners": $corners,
      "time_per_corner": $per_corner
    },
JSON
}

# The JSON of a run: its context, then the benchmarks given on the standard input.
run_json() {
  printf '{\n  "context": {\n    "date": "2026-12-14T01:07:00+00:00",\n    "num_cpus": 2\n  },\n'
  printf '  "benchmarks": [\n'
  cat
  printf '  ]\n}\n'
}

data=$scratch/startup.csv
fit=$scratch/mesh-fit.csv
echo "$STARTUP_DATA_HEADER" >"$data"
echo "$STARTUP_FIT_HEADER" >"$fit"
{
  aggregate BM_BuildModel median 8.0200000000000000e+02 us 11524 6.9594e-08
  aggregate BM_BuildModel cv 1.7e-02 us 0 0
  aggregate BM_MeshConstruction median 3.3849e+02 us 11524 2.9373e-08
  aggregate BM_MeshConstruction cv 1.0e-01 us 0 0
} | run_json >"$scratch/fresh.json"
{
  aggregate BM_MeshConstruction median 4.8765e+01 us 11524 4.2316e-09
  aggregate BM_MeshConstruction cv 2.0e-02 us 0 0
  aggregate BM_MeshGrowth/copies:1 median 4.9e-02 ms 11524 4.252e-09
  aggregate BM_MeshGrowth/copies:1 cv 2.5e-02 ms 0 0
  aggregate BM_MeshGrowth/copies:100 median 1.3789e+01 ms 1152004 1.1970e-08
  aggregate BM_MeshGrowth/copies:100 cv 1.42e-01 ms 0 0
  cat <<'JSON'
    {
      "name": "BM_MeshGrowth/real_time_BigO",
      "aggregate_name": "BigO",
      "real_coefficient": 1.1049e+01,
      "big_o": "N",
      "time_unit": "ns"
    },
    {
      "name": "BM_MeshGrowth/real_time_RMS",
      "aggregate_name": "RMS",
      "rms": 2.4960e-01
    }
JSON
} | run_json >"$scratch/reused.json"

startup_table "$data" fresh <"$scratch/fresh.json" >"$scratch/fresh.md"
check "the first run's table is made" [ $? -eq 0 ]
startup_table "$data" reused "$fit" <"$scratch/reused.json" >"$scratch/reused.md"
check "the second run's table is made" [ $? -eq 0 ]

# Every row of both tables has its figures in the data file, under its run's
# name: its corners, and its median and spread as the table shows them.
rows_agree() {
  awk -F'|' -v run="$1" '
    FNR == NR {
      split($0, field, ",")
      if (field[1] == run) { corners[field[2]] = field[3]; ms[field[2]] = field[4]; cv[field[2]] = field[5]; ++left }
      next
    }
    /^\| `/ {
      name = $2; gsub(/[ `]/, "", name)
      split($4, shown, " ")
      scale = shown[2] == "µs" ? 1e3 : shown[2] == "ns" ? 1e6 : 1
      value = ms[name] * scale
      again = sprintf(value < 10 ? "%.2f" : "%.0f", value)
      if (!(name in ms) || $3 + 0 != corners[name] || again != shown[1] || sprintf(" %.1f %% ", cv[name]) != $5) {
        print "differs: " $0 " against " name "," corners[name] "," ms[name] "," cv[name]; bad = 1
      }
      --left; ++rows
    }
    END { if (rows == 0 || left != 0) { print rows " rows, " left " data lines left over"; bad = 1 }; exit bad }
  ' "$data" "$2"
}
check "the first run's rows are in the data" rows_agree fresh "$scratch/fresh.md"
check "the second run's rows are in the data" rows_agree reused "$scratch/reused.md"
check "the fit is in its file as the report says it" bash -c '
  sentence=$(grep "^Mesh construction fitted" "$1")
  IFS=, read -r coefficient rms < <(tail -n 1 "$2")
  [ "$(wc -l <"$2")" -eq 2 ] &&
    [ "$sentence" = "$(printf "Mesh construction fitted to a straight line through the origin: %.1f ns per corner, %.0f %% root-mean-square deviation from it." "$coefficient" "$rms")" ]
' - "$scratch/reused.md" "$fit"
check "with the figures of the JSON" grep -qx '11.049000,24.960000' "$fit"

{
  aggregate BM_BuildModel median 8.02e+02 us 11524 6.9594e-08
  printf '    {\n      "name": "BM_MeshGrowth/copies:100/real_time",\n'
  printf '      "error_occurred": true,\n      "error_message": "out of memory building the model"\n    }\n'
} | run_json | startup_table "$scratch/failed.csv" fresh >"$scratch/failed.md"
check "a failed benchmark fails the table" [ "${PIPESTATUS[2]}" -ne 0 ]
check "naming it and why" grep -qx 'Failed: BM_MeshGrowth/copies:100: out of memory building the model' \
  "$scratch/failed.md"

# The frame plot, with a gnuplot that keeps its arguments, from a few frames
# in rounds of three and of two.
fake gnuplot 'printf "%s\n" "$@" >"'"$scratch"'/gnuplot-arguments"'
printf 'way,round,ms\n1,1,3.5\n1,1,1.25\n1,1,2\n1,2,4\n1,2,10\n2,1,5\n' >"$scratch/linux-times.csv"
printf 'way,label,median_ms,p10_ms,p90_ms,ratio,ratio_low,ratio_high,base,spread\n' >"$scratch/linux-ways.csv"
printf '1,program: buffer objects,5.77,5.54,7.09,1,1,1,1,0.018000\n' >>"$scratch/linux-ways.csv"
printf '2,A/A: program again,5.76,5.55,7.52,1.005,0.985,1.018,1,0.018000\n' >>"$scratch/linux-ways.csv"
plot_frames "$scratch/frames.svg" "$scratch/linux" "Frame times"
check "the frame plot is drawn" [ $? -eq 0 ]
check "from each round's median frame" diff - "$scratch/linux-rounds.csv" <<'ROUNDS'
way,round,median_ms
1,1,2.000000
1,2,7.000000
2,1,5.000000
ROUNDS
check "with the base way and the A/A spread of the figures" diff - "$scratch/gnuplot-arguments" <<ARGUMENTS
-c
$repository/tools/lib/benchmark_frames.gp
$scratch/frames.svg
$scratch/linux-rounds.csv
$scratch/linux-ways.csv
1
0.018000
Frame times
ARGUMENTS

cp "$scratch/linux-times.csv" "$scratch/empty-times.csv"
head -n 1 "$scratch/linux-ways.csv" >"$scratch/empty-ways.csv"
plot_frames "$scratch/frames.svg" "$scratch/empty" "Frame times" 2>"$scratch/err"
check "figures with no way fail the plot" [ $? -ne 0 ]
check "saying so" grep -q "No frame figures in $scratch/empty-ways.csv" "$scratch/err"
plot_frames "$scratch/frames.svg" "$scratch/missing" "Frame times" 2>/dev/null
check "missing figures fail the plot" [ $? -ne 0 ]

fake gnuplot 'echo "line 3: undefined variable" >&2; exit 1'
plot benchmark_startup.gp "$scratch/startup.svg" "$data" "$fit" "Growth" 2>"$scratch/err"
check "a plot gnuplot cannot draw fails" [ $? -ne 0 ]
check "with gnuplot's words and the plot's name" \
  bash -c 'grep -q "undefined variable" "$1" && grep -q "gnuplot could not draw $2" "$1"' - "$scratch/err" \
  "$scratch/startup.svg"
finish
