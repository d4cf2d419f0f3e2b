# The mesh's construction time against its number of corners, drawn as SVG
# on logarithmic axes: the BM_MeshGrowth runs on copies of the knot tube and
# BM_MeshConstruction on every page new and on memory reused, with the
# straight line through the origin fitted to the growth runs.
#
# Usage: gnuplot -c benchmark_startup.gp SVG DATA FIT TITLE
# DATA and FIT are the files of tools/benchmark_report.py startup-table.
svg = ARG1
points = ARG2
fit = ARG3
title = ARG4

set terminal svg size 960,640 dynamic font "sans,12" background "white"
set termoption noenhanced
set output svg
set datafile separator comma

stats fit skip 1 using 1 nooutput
coefficient = STATS_min
stats fit skip 1 using 2 nooutput
rms = STATS_min
stats points skip 1 using 3 nooutput
set xrange [STATS_min / 2:STATS_max * 2]

set title title font ",14"
set logscale xy
set format x "%.0s%c"
set xlabel "corners of the model's polygons"
set ylabel "construction time (ms)"
set grid xtics ytics mxtics mytics linecolor rgb "#dddddd"
set key top left opaque box linecolor rgb "#bbbbbb"
set samples 200

is(benchmark, run) = strcol(2) eq benchmark && strcol(1) eq run
growth = "BM_MeshGrowth/copies:"
isGrowth(name) = strstrt(name, growth) == 1
copies(name) = substr(name, strlen(growth) + 1, strlen(name))
plot coefficient * x / 1e6 linecolor rgb "#7f7f7f" dashtype 2 \
       title sprintf("straight line through the origin: %.1f ns per corner, %.0f %% RMS deviation", coefficient, rms), \
     points skip 1 using 3:(strcol(1) eq "reused" && isGrowth(strcol(2)) ? $4 : NaN) \
       with linespoints pointtype 7 pointsize 1.2 linecolor rgb "#1F77B4" title "BM_MeshGrowth, memory reused", \
     points skip 1 using 3:(strcol(1) eq "reused" && isGrowth(strcol(2)) ? $4 : NaN):(copies(strcol(2)) . " × the tube") \
       with labels offset 1.5,-0.8 left notitle, \
     points skip 1 using 3:(is("BM_MeshConstruction", "reused") ? $4 : NaN) \
       with points pointtype 9 pointsize 1.4 linecolor rgb "#2CA02C" title "BM_MeshConstruction, memory reused", \
     points skip 1 using 3:(is("BM_MeshConstruction", "fresh") ? $4 : NaN) \
       with points pointtype 5 pointsize 1.2 linecolor rgb "#D62728" title "BM_MeshConstruction, every page new"
