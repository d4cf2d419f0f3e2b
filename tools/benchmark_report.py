#!/usr/bin/env python3
"""The benchmark command's report: the programs it runs, their figures, its
tables and its plots.

    tools/benchmark_report.py report BUILD WINDOWS_BUILD FOLDER SECONDS
        Runs the benchmark programs of the Linux release build in the folder
        BUILD and the Windows frame benchmark of WINDOWS_BUILD under wine,
        on the X server of DISPLAY, in the wine prefix of WINEPREFIX; reads
        the programs' memory after they have run for SECONDS. Writes the
        report in Markdown to the standard output and to FOLDER/benchmark.md,
        its plots to FOLDER/benchmark-*.svg, from the figures in
        FOLDER/benchmark-data, and prints their paths. Fails, naming it, when
        a program fails.

The other commands are the report's parts, run by hand:

    tools/benchmark_report.py startup-table DATA RUN [FIT]
        Google Benchmark's JSON on the standard input, as a Markdown table of
        medians on the standard output. Each row goes to the file DATA as
        well, named RUN; the straight-line fit of the mesh's growth, where the
        JSON has one, to the file FIT. Either file, when new, starts with its
        header. Fails, naming them, when a benchmark failed.
    tools/benchmark_report.py frames-plot SVG PREFIX TITLE
        The frame plot of one platform, from the files that
        frame_bench --data PREFIX wrote; each way's median frame of each
        round goes to PREFIX-rounds.csv, which the plot reads.
    tools/benchmark_report.py startup-plot SVG DATA FIT TITLE
        The plot of the mesh's construction, from startup-table's files.
    tools/benchmark_report.py compare-platforms LINUX WINDOWS
        The sentence that sets the two frame reports given side by side.
    tools/benchmark_report.py machine
        This machine's processor, cores and memory.
    tools/benchmark_report.py build-flags BUILD
        How the CMake build in the folder BUILD compiles.
    tools/benchmark_report.py peak-kib SECONDS COMMAND [ARGUMENT...]
        The peak resident memory (VmHWM) in KiB of a program that runs until
        it is stopped, read after it has run for SECONDS.

The plots are drawn as SVG by gnuplot, with the scripts of tools/lib.
"""

import csv
import datetime
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")
REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STARTUP_DATA_HEADER = "run,benchmark,corners,median_ms,cv_percent,ns_per_corner"
STARTUP_FIT_HEADER = "ns_per_corner,rms_percent"
FRAME_TIMES_HEADER = ["way", "round", "ms"]
TO_MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
AGGREGATE_SUFFIX = re.compile(r"_(median|mean|stddev|cv)$")
NUMBER = r"([0-9]+(?:\.[0-9]+)?)"
FLOOR_RATIOS = re.compile(
    rf"^Over the empty frame: the program's frame {NUMBER} times \({NUMBER} to {NUMBER}\), "
    rf"the bare multi-draw's {NUMBER} times \({NUMBER} to {NUMBER}\)\.$", re.MULTILINE)


def duration(value, unit):
    """A time as the table shows it: two decimals below 10, none above."""
    return (f"{value:.2f}" if value < 10 else f"{value:.0f}") + " " + ("µs" if unit == "us" else unit)


def figures(path, header):
    """A file of figures, open to add to, which starts with its header."""
    file = open(path, "a", encoding="utf-8")
    if file.tell() == 0:
        file.write(header + "\n")
    return file


def startup_table(text, data, run, fit=None):
    """The table of Google Benchmark's JSON in TEXT, and whether every
    benchmark in it ran."""
    try:
        benchmarks = json.loads(text)["benchmarks"]
    except (ValueError, KeyError, TypeError) as error:
        print(f"No benchmarks in the JSON read: {error}", file=sys.stderr)
        return "", False
    medians, spreads, failed, coefficient, rms = [], {}, [], 0, 0
    for benchmark in benchmarks:
        name = benchmark.get("name", "").replace("/real_time", "")
        if "error_message" in benchmark:
            failed.append(f"{name}: {benchmark['error_message']}")
            continue
        base = AGGREGATE_SUFFIX.sub("", name)
        aggregate = benchmark.get("aggregate_name")
        if aggregate == "median":
            medians.append((base, benchmark))
        elif aggregate == "cv":
            spreads[base] = benchmark["real_time"] * 100
        elif aggregate == "BigO":
            coefficient = benchmark["real_coefficient"]
        elif aggregate == "RMS":
            rms = benchmark["rms"] * 100
    lines = ["| Benchmark | Corners | Median | Spread (CV) | Per corner |", "|---|--:|--:|--:|--:|"]
    with figures(data, STARTUP_DATA_HEADER) as rows:
        for base, figure in medians:
            real, unit = figure["real_time"], figure["time_unit"]
            corners = int(figure.get("corners", 0))
            per_corner = figure.get("time_per_corner", 0) * 1e9
            spread = spreads.get(base, 0)
            lines.append(f"| `{base}` | {corners} | {duration(real, unit)} | {spread:.1f} % | {per_corner:.1f} ns |")
            milliseconds = real * TO_MILLISECONDS[unit]
            rows.write(f"{run},{base},{corners},{milliseconds:.6f},{spread:.3f},{per_corner:.3f}\n")
    if fit:
        with figures(fit, STARTUP_FIT_HEADER) as line:
            if coefficient > 0:
                line.write(f"{coefficient:.6f},{rms:.6f}\n")
    if coefficient > 0:
        lines += ["", "Mesh construction fitted to a straight line through the origin: "
                  f"{coefficient:.1f} ns per corner, {rms:.0f} % root-mean-square deviation from it."]
    if failed:
        lines += ["", "Failed: " + " ".join(failed)]
    return "\n".join(lines) + "\n", not failed


def print_startup_table(data, run, fit=None):
    table, passed = startup_table(sys.stdin.read(), data, run, fit)
    print(table, end="")
    return 0 if passed else 1


def plot(script, svg, *arguments):
    """Draws one plot with the gnuplot script of tools/lib, which reads the
    files named in its arguments; gnuplot's own words go to the standard
    error."""
    if not shutil.which("gnuplot"):
        print(f"gnuplot is needed to draw {svg} (Debian's gnuplot-nox)", file=sys.stderr)
        return 1
    if subprocess.run(["gnuplot", "-c", os.path.join(LIBRARY, script), svg, *arguments]).returncode != 0:
        print(f"gnuplot could not draw {svg}", file=sys.stderr)
        return 1
    return 0


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def round_medians(prefix):
    """Each way's median frame of each round, from the frames in
    PREFIX-times.csv, written to PREFIX-rounds.csv in the order of the
    frames."""
    times = f"{prefix}-times.csv"
    rounds = {}
    with open(times, encoding="utf-8", newline="") as file:
        lines = csv.reader(file)
        if next(lines, None) != FRAME_TIMES_HEADER:
            raise ValueError(f"not a file of frame times: {times}")
        for way, round_, ms in filter(None, lines):
            rounds.setdefault(f"{way},{round_}", []).append(float(ms))
    with open(f"{prefix}-rounds.csv", "w", encoding="utf-8") as file:
        file.write("way,round,median_ms\n")
        file.writelines(f"{key},{median(frames):.6f}\n" for key, frames in rounds.items())


def frames_plot(svg, prefix, title):
    ways = f"{prefix}-ways.csv"
    round_medians(prefix)
    with open(ways, encoding="utf-8", newline="") as file:
        lines = list(csv.reader(file))
    # The base way and the A/A spread are the same on every way's line.
    if len(lines) < 2 or len(lines[1]) < 10:
        print(f"No frame figures in {ways}", file=sys.stderr)
        return 1
    base, spread = lines[1][8:10]
    return plot("benchmark_frames.gp", svg, f"{prefix}-rounds.csv", ways, base, spread, title)


def side_by_side(linux, windows):
    """One way's frame over the empty frame on both platforms: each its
    ratio and the two ends of its interval."""
    apart = windows[1] > linux[2] or linux[1] > windows[2]
    return (f"{linux[0]:.2f} times ({linux[1]:.2f} to {linux[2]:.2f}) on Linux and "
            f"{windows[0]:.2f} times ({windows[1]:.2f} to {windows[2]:.2f}) under wine, "
            f"{100 * (windows[0] / linux[0] - 1):+.1f} %, "
            f"the two intervals {'apart' if apart else 'overlapping'}")


def compare_platforms(linux_report, windows_report):
    found = [FLOOR_RATIOS.search(report) for report in (linux_report, windows_report)]
    if not all(found):
        return "No comparison: a platform ran without buffer objects."
    linux, windows = ([float(number) for number in ratios.groups()] for ratios in found)
    return ("Each platform's frame over its own empty frame, so that the speed of the machine cancels out: "
            f"the program's frame {side_by_side(linux[:3], windows[:3])}; "
            f"the bare multi-draw's {side_by_side(linux[3:], windows[3:])}.")


def field(path, pattern):
    """The first match of PATTERN's group in the file at PATH."""
    with open(path, encoding="utf-8") as file:
        found = re.search(pattern, file.read(), re.MULTILINE)
    if not found:
        raise ValueError(f"{path} does not say {pattern}")
    return found.group(1)


def machine():
    model = field("/proc/cpuinfo", r"^model name\s*: (.*)$")
    memory = int(field("/proc/meminfo", r"^MemTotal:\s*([0-9]+) kB$"))
    return f"{model}, {len(os.sched_getaffinity(0))} cores, {memory / 1048576:.0f} GiB of memory"


def build_flags(build):
    compilers = sorted(glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")))
    if not compilers:
        raise ValueError(f"{build} is no configured CMake build")
    compiler = field(compilers[0], r'^set\(CMAKE_CXX_COMPILER "([^"]*)"')
    flags = field(os.path.join(build, "CMakeCache.txt"), r"^CMAKE_CXX_FLAGS_RELEASE:[^=]*=(.*)$")
    version = subprocess.run([compiler, "--version"], check=True, capture_output=True, text=True).stdout
    return f"release, {flags}, {version.splitlines()[0] if version else compiler}"


def peak_kib(seconds, command):
    program = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    # A program that has ended keeps its status until it is waited for, but
    # without its memory.
    try:
        with open(f"/proc/{program.pid}/status", encoding="utf-8") as file:
            peak = re.search(r"^VmHWM:\s*([0-9]+) kB$", file.read(), re.MULTILINE)
    finally:
        program.kill()
        program.wait()
    if not peak:
        raise ValueError(f"{command[0]} ended before its memory could be read")
    return int(peak.group(1))


def output(command, quiet=False, **options):
    """What a program prints, as the report shows it: read as text, which
    takes the CR LF of Windows' lines for their end, without blank lines at
    the end. Its error output goes to ours, or, when QUIET, only when it
    fails; a program that fails fails the report, naming it."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE if quiet else None,
                          text=True, **options)
    if done.returncode != 0:
        sys.stderr.write(done.stderr or "")
        raise ValueError(f"{command[0]} failed with status {done.returncode}")
    return done.stdout.rstrip("\n")


def windows_path(path):
    """The path under wine, which shows this machine's root as drive Z."""
    return "Z:" + path.replace("/", "\\")


STARTUP_FRESH = """Medians of 10 repetitions, with no upload (see bench/startup_bench.cpp). Between iterations the
allocator hands freed memory back to the system, so every page is new to the process, as at the
program's start:"""
STARTUP_REUSED = """The same with the allocator keeping freed memory (MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_), so that
no page is touched for the first time, and the mesh's construction on 1, 10 and 100 copies of the
tube, where first touches of fresh pages would swamp what the growth itself costs:"""
# Large enough that the allocator neither trims nor hands back any memory.
KEEP_FREED_MEMORY = {"MALLOC_TRIM_THRESHOLD_": "1073741824", "MALLOC_TOP_PAD_": "1073741824"}


class Report:
    """The benchmark's report in Markdown, written to the standard output and
    to its file as it comes, section by section."""

    def __init__(self, build, windows_build, folder, seconds):
        self.build, self.windows_build, self.seconds = build, windows_build, seconds
        self.bench = os.path.join(build, "bench")
        self.path = os.path.join(folder, "benchmark.md")
        self.now = datetime.datetime.now(datetime.timezone.utc)
        # The figures the plots are drawn from, all of this run's.
        self.data = os.path.join(folder, "benchmark-data")
        self.startup_data, self.fit = os.path.join(self.data, "startup.csv"), os.path.join(self.data, "mesh-fit.csv")
        self.svgs = [os.path.join(folder, f"benchmark-{name}.svg")
                     for name in ("frames-linux", "frames-windows", "startup")]
        self.file = None

    def write(self, *paragraphs, end="\n\n"):
        """Paragraphs of the report, a blank line between them."""
        text = "\n\n".join(paragraphs) + end
        for stream in (sys.stdout, self.file):
            stream.write(text)
            stream.flush()

    def run(self):
        wait = float(self.seconds)
        shutil.rmtree(self.data, ignore_errors=True)
        os.makedirs(self.data)
        for svg in filter(os.path.exists, self.svgs):
            os.remove(svg)
        with open(self.path, "w", encoding="utf-8") as self.file:
            self.write("# wire.orbit benchmark", f"Machine: {machine()}.\nBuild: {build_flags(self.build)}.\n"
                       f"Date: {self.now:%Y-%m-%d %H:%M} UTC.")
            self.frames()
            self.startup()
            self.memory(wait)
        if self.plots():
            return 1
        print(f"\nReport saved: {self.path}")
        print("".join(f"Plot saved: {svg}\n" for svg in self.svgs), end="")
        return 0

    def frames(self):
        self.write("## Frame cost", "### Linux")
        linux = output([os.path.join(self.bench, "frame_bench"), "--data", os.path.join(self.data, "linux")])
        self.write(linux, f"![Frame times on Linux]({os.path.basename(self.svgs[0])})", "### Windows, under wine",
                   f"The same program cross-built for Windows ({build_flags(self.windows_build)}) and run under "
                   f"{output(['wine', '--version'])} on the same X server and driver.")
        # Started as a Windows user would start it, on the X server the Linux
        # one used; its figures reach this machine through drive Z.
        windows = output([os.path.join(REPOSITORY, "tests", "windows", "start_under_wine.sh"),
                          os.path.join(self.windows_build, "bench", "frame_bench.exe"),
                          "--data", windows_path(os.path.join(self.data, "windows"))])
        self.write(windows, f"![Frame times on Windows, under wine]({os.path.basename(self.svgs[1])})",
                   "### Linux and Windows", compare_platforms(linux, windows))

    def startup(self):
        command = [os.path.join(self.bench, "startup_bench"), "--benchmark_repetitions=10",
                   "--benchmark_report_aggregates_only=true", "--benchmark_format=json"]
        self.write("## Start-up cost", STARTUP_FRESH)
        self.startup_table("fresh", command + ["--benchmark_filter=BM_BuildModel|BM_MeshConstruction"])
        self.write(STARTUP_REUSED)
        self.startup_table("reused", command, self.fit, env=dict(os.environ, **KEEP_FREED_MEMORY))
        self.write(f"![Mesh construction against its corners]({os.path.basename(self.svgs[2])})")

    def startup_table(self, run, command, *fit, **options):
        table, passed = startup_table(output(command, quiet=True, **options), self.startup_data, run, *fit)
        self.write(table.rstrip("\n"))
        if not passed:
            raise ValueError(f"a start-up benchmark failed in the {run} run")

    def memory(self, wait):
        self.write("## Memory")
        empty_window = os.path.join(self.bench, "empty_window")
        floor, polygon, program = (peak_kib(wait, command) for command in (
            [empty_window], [empty_window, "--one-polygon"], [os.path.join(self.build, "app", "wire-orbit")]))
        self.write(f"Peak resident memory (VmHWM) after {self.seconds} s of drawing:",
                   "| Program | Peak resident KiB | Above the floor |\n|---|--:|--:|\n"
                   "| The window with the program's context, drawing nothing (`empty_window`): the floor | "
                   f"{floor} | 0 |\n"
                   "| The same, drawing one triangle's outline (`empty_window --one-polygon`) | "
                   f"{polygon} | {polygon - floor} |\n"
                   f"| The program (`wire-orbit`) | {program} | {program - floor} |",
                   "What the program's own records and arrays take, from their counts:")
        self.write(output([os.path.join(self.bench, "memory_report")]), end="\n")

    def plots(self):
        """Draws the plots, each dated; the status of the first that fails."""
        day = f"{self.now:%Y-%m-%d}"
        return (frames_plot(self.svgs[0], os.path.join(self.data, "linux"), f"Frame times on Linux, {day}")
                or frames_plot(self.svgs[1], os.path.join(self.data, "windows"),
                               f"Frame times on Windows under wine, {day}")
                or startup_plot(self.svgs[2], self.startup_data, self.fit,
                                f"Mesh construction against the model's corners, {day}"))


def startup_plot(svg, data, fit, title):
    return plot("benchmark_startup.gp", svg, data, fit, title)


def printed(text):
    print(text)
    return 0


COMMANDS = {
    "report": (lambda *arguments: Report(*arguments).run(), "BUILD WINDOWS_BUILD FOLDER SECONDS", 4, 4),
    "startup-table": (print_startup_table, "DATA RUN [FIT]", 2, 3),
    "frames-plot": (frames_plot, "SVG PREFIX TITLE", 3, 3),
    "startup-plot": (startup_plot, "SVG DATA FIT TITLE", 4, 4),
    "compare-platforms": (lambda *reports: printed(compare_platforms(*reports)), "LINUX WINDOWS", 2, 2),
    "machine": (lambda: printed(machine()), "", 0, 0),
    "build-flags": (lambda build: printed(build_flags(build)), "BUILD", 1, 1),
    "peak-kib": (lambda seconds, *command: printed(peak_kib(float(seconds), command)), "SECONDS COMMAND...",
                 2, None),
}


def main(arguments):
    name, arguments = (arguments[0], arguments[1:]) if arguments else ("", [])
    command, usage, least, most = COMMANDS.get(name, (None, "", 0, 0))
    if not command or len(arguments) < least or (most is not None and len(arguments) > most):
        for known, (_, known_usage, _, _) in COMMANDS.items():
            print(f"Usage: tools/benchmark_report.py {known} {known_usage}".rstrip(), file=sys.stderr)
        return 2
    try:
        return command(*arguments)
    except (OSError, ValueError, KeyError, subprocess.CalledProcessError) as error:
        print(f"{name}: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
