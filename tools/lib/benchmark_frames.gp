# The frame benchmark's figures of one platform, drawn as SVG: above, each
# way's frames as a distribution (the box from p10 to p90 of every frame,
# their median, and the median of each round); below, each way's ratio to
# the program's own way, paired round by round, with its 95 % interval, and
# the A/A band around the program's own way: how far two identical ways
# strayed from each other.
#
# Usage: gnuplot -c benchmark_frames.gp SVG ROUNDS WAYS BASE SPREAD TITLE
# ROUNDS is the rounds file of tools/benchmark_report.py frames-plot, WAYS that
# of frame_bench --data (bench/frame_data.h); BASE is the way the ratios are
# to and SPREAD the A/A spread as a fraction, or nan where the A/A pair did
# not run.
svg = ARG1
rounds = ARG2
ways = ARG3
base = int(ARG4)
spread = ARG5 eq "nan" ? NaN : real(ARG5)
title = ARG6

set terminal svg size 960,760 dynamic font "sans,12" background "white"
set termoption noenhanced
set output svg
set datafile separator comma

stats ways skip 1 using 1 nooutput
first = STATS_min
last = STATS_max

label(way, name) = sprintf("%d. %s", way, name)
set xrange [first - 0.6:last + 0.6]
set xtics rotate by -25 nomirror
set grid ytics linecolor rgb "#dddddd"
set key top right opaque box linecolor rgb "#bbbbbb"
set multiplot layout 2,1 title title font ",14"

# Each round sits at its way, spread sideways at random (the same draw every
# time) so that the rounds of a way do not hide one another.
seed = rand(20261214)
set ylabel "frame time (ms)"
set yrange [0:*]
set offsets 0, 0, graph 0.3, 0  # room for the key above the boxes
set boxwidth 0.5 absolute
set style fill empty
plot rounds skip 1 using ($1 + 0.5 * (rand(0) - 0.5)):3 with points pointtype 7 pointsize 0.4 \
       linecolor rgb "#801F77B4" title "median of each round", \
     ways skip 1 using 1:4:4:5:5:xtic(label($1, strcol(2))) with candlesticks linecolor rgb "black" \
       linewidth 1.2 title "p10 to p90 of every frame", \
     ways skip 1 using 1:3:3:3:3 with candlesticks linecolor rgb "#D62728" linewidth 2.5 title "median of every frame"

# Per cent above the program's own way; ways far outside the band are shown
# at the edge with their figure.
limit = spread == spread ? (400 * spread > 5 ? 400 * spread : 5) : 10
clip(y) = y > limit ? limit : (y < -limit ? -limit : y)
above(ratio) = 100 * (ratio - 1)
set ylabel sprintf("ratio to way %d, in %% above it", base)
set offsets 0, 0, 0, 0
set yrange [-limit:limit]
set format y "%+g"
if (spread == spread) {
  set object 1 rectangle from graph 0, first -100 * spread to graph 1, first 100 * spread behind \
    fillcolor rgb "#FF7F0E" fillstyle transparent solid 0.3 noborder
}
plot ways skip 1 using 1:(clip(above($6))):(clip(above($7))):(clip(above($8))):xtic(label($1, strcol(2))) \
       with yerrorbars pointtype 7 pointsize 0.8 linecolor rgb "black" \
       title "median ratio, with its 95 % interval", \
     ways skip 1 using 1:(abs(above($6)) > limit ? 0.8 * clip(above($6)) : NaN):(sprintf("%+.0f %%", above($6))) \
       with labels textcolor rgb "black" notitle, \
     keyentry with boxes fillcolor rgb "#FF7F0E" fillstyle transparent solid 0.3 noborder \
       title (spread == spread ? sprintf("A/A band: ±%.1f %%", 100 * spread) : "no A/A pair")
unset multiplot
