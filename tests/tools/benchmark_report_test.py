#!/usr/bin/env python3
"""The benchmark command's tables and plots: the figures the start-up plot
reads are those of the report's tables, run by run; a failed benchmark fails
the table; the frame plot is drawn from each round's median frame, with the
base way and the A/A spread of the frame benchmark's figures; a plot that
gnuplot cannot draw, or figures that are missing, fail. And the words it
reads from the programs: the two platforms' frames side by side, the build's
flags, and a program's peak memory. And the report that runs the programs:
each program's output in its section, and a program that fails fails it."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(REPOSITORY, "tools", "benchmark_report.py")


def aggregate(name, kind, time, unit, corners=0, per_corner=0.0):
    """A benchmark's median or spread as Google Benchmark writes it."""
    return {"name": f"{name}/real_time_{kind}", "run_name": f"{name}/real_time", "aggregate_name": kind,
            "real_time": time, "time_unit": unit, "corners": corners, "time_per_corner": per_corner}


def run_json(benchmarks):
    return json.dumps({"context": {"date": "2026-12-14T01:07:00+00:00", "num_cpus": 2},
                       "benchmarks": benchmarks}, indent=2)


FRESH = [
    aggregate("BM_BuildModel", "median", 8.02e+02, "us", 11524, 6.9594e-08),
    aggregate("BM_BuildModel", "cv", 1.7e-02, "us"),
    aggregate("BM_MeshConstruction", "median", 3.3849e+02, "us", 11524, 2.9373e-08),
    aggregate("BM_MeshConstruction", "cv", 1.0e-01, "us"),
]
REUSED = [
    aggregate("BM_MeshConstruction", "median", 4.8765e+01, "us", 11524, 4.2316e-09),
    aggregate("BM_MeshConstruction", "cv", 2.0e-02, "us"),
    aggregate("BM_MeshGrowth/copies:1", "median", 4.9e-02, "ms", 11524, 4.252e-09),
    aggregate("BM_MeshGrowth/copies:1", "cv", 2.5e-02, "ms"),
    aggregate("BM_MeshGrowth/copies:100", "median", 1.3789e+01, "ms", 1152004, 1.1970e-08),
    aggregate("BM_MeshGrowth/copies:100", "cv", 1.42e-01, "ms"),
    {"name": "BM_MeshGrowth/real_time_BigO", "aggregate_name": "BigO", "real_coefficient": 1.1049e+01,
     "big_o": "N", "time_unit": "ns"},
    {"name": "BM_MeshGrowth/real_time_RMS", "aggregate_name": "RMS", "rms": 2.4960e-01},
]
WAYS = ("way,label,median_ms,p10_ms,p90_ms,ratio,ratio_low,ratio_high,base,spread\n"
        "1,program: buffer objects,5.77,5.54,7.09,1,1,1,1,0.018000\n"
        "2,A/A: program again,5.76,5.55,7.52,1.005,0.985,1.018,1,0.018000\n")
# A few frames in rounds of three and of two.
TIMES = "way,round,ms\n1,1,3.5\n1,1,1.25\n1,1,2\n1,2,4\n1,2,10\n2,1,5\n"


def frame_report(platform, program, bare):
    return (f"Renderer: {platform}\n\n| Way of drawing | Median ms |\n|---|--:|\n\n"
            "Over the empty frame: the program's frame %s times (%s to %s), "
            "the bare multi-draw's %s times (%s to %s).\n" % (program + bare))


LINUX_FRAMES = frame_report("llvmpipe on Linux", ("13.46", "13.40", "13.50"), ("13.43", "13.37", "13.49"))
WINDOWS_FRAMES = frame_report("llvmpipe under wine", ("13.08", "13.02", "13.17"), ("13.40", "13.38", "13.60"))
MEMORY_REPORT = "| What | Count |\n|---|--:|\n| Vertex records | 1925 |\n"
# The sections of the report, in their order.
HEADINGS = ["# wire.orbit benchmark", "## Frame cost", "### Linux", "### Windows, under wine",
            "### Linux and Windows", "## Start-up cost", "## Memory"]


class BenchmarkReportTest(unittest.TestCase):
    def setUp(self):
        """A new scratch folder, with a folder of fake commands in front of
        the real ones."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        os.mkdir(self.path("bin"))
        self.env = dict(os.environ, PATH=self.path("bin") + os.pathsep + os.environ["PATH"])

    def path(self, name):
        return os.path.join(self.scratch, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)

    def read(self, name):
        with open(self.path(name), encoding="utf-8") as file:
            return file.read()

    def tool(self, *arguments, stdin=""):
        return subprocess.run([sys.executable, TOOL, *arguments], input=stdin, env=self.env,
                              capture_output=True, text=True)

    def fake(self, name, body):
        """A command NAME in front of the real one, running the shell code
        BODY with the command's arguments."""
        self.write(os.path.join("bin", name), "#!/bin/sh\n" + body + "\n")
        os.chmod(self.path(os.path.join("bin", name)), 0o755)

    def frame_figures(self, prefix, ways=WAYS, times=TIMES):
        self.write(f"{prefix}-ways.csv", ways)
        self.write(f"{prefix}-times.csv", times)

    def test_the_start_up_figures_are_those_of_the_tables_run_by_run(self):
        data, fit = self.path("startup.csv"), self.path("mesh-fit.csv")
        tables = {}
        for run, benchmarks, fits in (("fresh", FRESH, []), ("reused", REUSED, [fit])):
            made = self.tool("startup-table", data, run, *fits, stdin=run_json(benchmarks))
            self.assertEqual(made.returncode, 0, made.stderr)
            tables[run] = made.stdout
        lines = self.read("startup.csv").splitlines()
        self.assertEqual(lines[0], "run,benchmark,corners,median_ms,cv_percent,ns_per_corner")
        rows = [line.split(",") for line in lines[1:]]
        self.assertEqual({row[0] for row in rows}, set(tables))
        for run, table in tables.items():
            with self.subTest(run=run):
                shown = re.findall(r"^\| `([^`]*)` \| (\d+) \| ([0-9.]+) (µs|ms|ns|s) \| ([0-9.]+) % \|", table,
                                   re.MULTILINE)
                figures = [row[1:] for row in rows if row[0] == run]
                self.assertEqual([name for name, *_ in shown], [row[0] for row in figures])
                self.assertGreater(len(shown), 1)
                for (name, corners, median, unit, cv), (_, data_corners, ms, data_cv, _) in zip(shown, figures):
                    scale = {"µs": 1e3, "ns": 1e6, "ms": 1, "s": 1e-3}[unit]
                    value = float(ms) * scale
                    self.assertEqual((corners, f"{value:.2f}" if value < 10 else f"{value:.0f}",
                                      f"{float(data_cv):.1f}"), (data_corners, median, cv), name)
        self.assertEqual(self.read("mesh-fit.csv"), "ns_per_corner,rms_percent\n11.049000,24.960000\n")
        self.assertIn("\nMesh construction fitted to a straight line through the origin: 11.0 ns per corner, "
                      "25 % root-mean-square deviation from it.\n", tables["reused"])
        self.assertNotIn("fitted", tables["fresh"])

    def test_a_failed_benchmark_fails_the_table_naming_it_and_why(self):
        failed = {"name": "BM_MeshGrowth/copies:100/real_time", "error_occurred": True,
                  "error_message": "out of memory building the model"}
        for case, text in (("a failed benchmark", run_json([FRESH[0], failed])), ("no JSON", ""),
                           ("JSON with no benchmarks", "{}")):
            with self.subTest(case):
                made = self.tool("startup-table", self.path("failed.csv"), "fresh", stdin=text)
                self.assertNotEqual(made.returncode, 0)
        made = self.tool("startup-table", self.path("failed.csv"), "fresh", stdin=run_json([FRESH[0], failed]))
        self.assertIn("\nFailed: BM_MeshGrowth/copies:100: out of memory building the model\n", made.stdout)
        # Its row is not filled with the figures of the benchmark before it.
        self.assertIn("| `BM_BuildModel` |", made.stdout)
        self.assertNotIn("| `BM_MeshGrowth/copies:100` |", made.stdout)

    def test_the_frame_plot_is_drawn_from_each_rounds_median_with_the_base_and_the_spread(self):
        self.fake("gnuplot", f'printf "%s\\n" "$@" >"{self.path("gnuplot-arguments")}"')
        self.frame_figures("linux")
        drawn = self.tool("frames-plot", self.path("frames.svg"), self.path("linux"), "Frame times")
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.assertEqual(self.read("linux-rounds.csv"),
                         "way,round,median_ms\n1,1,2.000000\n1,2,7.000000\n2,1,5.000000\n")
        self.assertEqual(self.read("gnuplot-arguments").splitlines(), [
            "-c", os.path.join(REPOSITORY, "tools", "lib", "benchmark_frames.gp"), self.path("frames.svg"),
            self.path("linux-rounds.csv"), self.path("linux-ways.csv"), "1", "0.018000", "Frame times"])

    def test_missing_figures_fail_the_frame_plot(self):
        self.fake("gnuplot", "exit 0")
        self.frame_figures("empty", ways=WAYS.splitlines()[0] + "\n")
        self.frame_figures("not-times", times="way,round,median_ms\n1,1,2\n")
        self.write("no-ways-times.csv", TIMES)
        for prefix, says in (("empty", f"No frame figures in {self.path('empty-ways.csv')}"),
                             ("not-times", f"not a file of frame times: {self.path('not-times-times.csv')}"),
                             ("no-ways", self.path("no-ways-ways.csv")), ("missing", self.path("missing-times.csv"))):
            with self.subTest(prefix):
                drawn = self.tool("frames-plot", self.path("frames.svg"), self.path(prefix), "Frame times")
                self.assertNotEqual(drawn.returncode, 0)
                self.assertIn(says, drawn.stderr)

    def test_a_plot_gnuplot_cannot_draw_fails_with_gnuplots_words(self):
        self.fake("gnuplot", 'echo "line 3: undefined variable" >&2; exit 1')
        self.frame_figures("linux")
        svg = self.path("plot.svg")
        for plot in (["startup-plot", svg, self.path("startup.csv"), self.path("mesh-fit.csv"), "Growth"],
                     ["frames-plot", svg, self.path("linux"), "Frame times"]):
            with self.subTest(plot[0]):
                drawn = self.tool(*plot)
                self.assertNotEqual(drawn.returncode, 0)
                self.assertIn("undefined variable", drawn.stderr)
                self.assertIn(f"gnuplot could not draw {svg}", drawn.stderr)

    def test_gnuplot_draws_both_plots_from_the_figures_written(self):
        for run, benchmarks, fits in (("fresh", FRESH, []), ("reused", REUSED, [self.path("mesh-fit.csv")])):
            self.tool("startup-table", self.path("startup.csv"), run, *fits, stdin=run_json(benchmarks))
        self.frame_figures("linux")
        for plot in (["startup-plot", self.path("startup.svg"), self.path("startup.csv"),
                      self.path("mesh-fit.csv"), "Growth"],
                     ["frames-plot", self.path("frames.svg"), self.path("linux"), "Frame times"]):
            with self.subTest(plot[0]):
                drawn = self.tool(*plot)
                self.assertEqual(drawn.returncode, 0, drawn.stderr)
                self.assertEqual(drawn.stderr, "")
                self.assertIn("</svg>", self.read(os.path.basename(plot[1])))

    def test_the_platforms_frames_side_by_side(self):
        def report(program, bare):
            return ("| table |\n\nOver the empty frame: the program's frame %s times (%s to %s), "
                    "the bare multi-draw's %s times (%s to %s).\nAfter\n" % (program + bare))
        linux = report(("13.46", "13.40", "13.50"), ("13.43", "13.37", "13.49"))
        windows = report(("13.08", "13.02", "13.17"), ("13.40", "13.38", "13.60"))
        compared = self.tool("compare-platforms", linux, windows)
        self.assertEqual(compared.returncode, 0, compared.stderr)
        self.assertEqual(compared.stdout, (
            "Each platform's frame over its own empty frame, so that the speed of the machine cancels out: "
            "the program's frame 13.46 times (13.40 to 13.50) on Linux and 13.08 times (13.02 to 13.17) under wine, "
            "-2.8 %, the two intervals apart; the bare multi-draw's 13.43 times (13.37 to 13.49) on Linux and "
            "13.40 times (13.38 to 13.60) under wine, -0.2 %, the two intervals overlapping.\n"))
        for case, pair in (("Windows without buffer objects", (linux, "| table |\n")),
                           ("Linux without buffer objects", ("| table |\n", windows))):
            with self.subTest(case):
                self.assertEqual(self.tool("compare-platforms", *pair).stdout,
                                 "No comparison: a platform ran without buffer objects.\n")

    def configured_build(self, name, compiler="fake-c++", flags="-O3 -DNDEBUG"):
        """A build folder as CMake leaves it, for COMPILER with the release
        FLAGS."""
        build = self.path(name)
        os.makedirs(os.path.join(build, "CMakeFiles", "3.25.1"))
        self.fake(compiler, f'echo "{compiler} (Debian 12.2.0) 12.2.0"; echo "Copyright"')
        with open(os.path.join(build, "CMakeFiles", "3.25.1", "CMakeCXXCompiler.cmake"), "w") as file:
            file.write(f'set(CMAKE_CXX_COMPILER "{self.path("bin/" + compiler)}")\nset(CMAKE_CXX_COMPILER_ARG1 "")\n')
        with open(os.path.join(build, "CMakeCache.txt"), "w") as file:
            file.write(f"CMAKE_CXX_FLAGS:STRING=-g\nCMAKE_CXX_FLAGS_RELEASE:STRING={flags}\n")
        return build

    def test_the_builds_flags_and_compiler(self):
        build = self.configured_build("build")
        flags = self.tool("build-flags", build)
        self.assertEqual((flags.returncode, flags.stdout),
                         (0, "release, -O3 -DNDEBUG, fake-c++ (Debian 12.2.0) 12.2.0\n"))
        unconfigured = self.tool("build-flags", self.scratch)
        self.assertNotEqual(unconfigured.returncode, 0)

    def test_a_programs_peak_memory(self):
        running = self.tool("peak-kib", "0.2", "sleep", "30")
        self.assertEqual(running.returncode, 0, running.stderr)
        self.assertGreater(int(running.stdout), 0)
        ended = self.tool("peak-kib", "0.2", "true")
        self.assertNotEqual(ended.returncode, 0)
        self.assertIn("true ended before its memory could be read", ended.stderr)


    def program(self, path, body):
        """A fake program at PATH, in the scratch folder, running the shell
        code BODY."""
        os.makedirs(os.path.dirname(self.path(path)), exist_ok=True)
        self.write(path, "#!/bin/sh\nset -e\n" + body + "\n")
        os.chmod(self.path(path), 0o755)

    def benchmark_programs(self):
        """A copy of the tool in a tree of its own, with builds of fake
        programs, a fake starter of Windows programs, wine and gnuplot."""
        os.makedirs(self.path("tree/tools"))
        shutil.copy(TOOL, self.path("tree/tools"))
        self.write("ways.csv", WAYS)
        self.write("times.csv", TIMES)
        self.write("linux.txt", LINUX_FRAMES)
        self.write("windows.txt", WINDOWS_FRAMES.replace("\n", "\r\n"))
        self.write("fresh.json", run_json(FRESH))
        self.write("reused.json", run_json(REUSED))
        self.write("memory.txt", MEMORY_REPORT)
        figures = f'cp {self.path("ways.csv")} "$1-ways.csv" && cp {self.path("times.csv")} "$1-times.csv"'
        self.program("linux/bench/frame_bench", f'[ "$1" = --data ] || exit 2\nshift\n{figures}\n'
                     f'cat {self.path("linux.txt")}')
        # The Windows program's figures come through wine's drive Z.
        self.program("tree/tests/windows/start_under_wine.sh",
                     f'[ "$1" = {self.path("windows/bench/frame_bench.exe")} ] && [ "$2" = --data ] || exit 2\n'
                     r'''set -- "$(printf %s "$3" | cut -c3- | tr '\\' /)"''' "\n"
                     f'{figures}\ncat {self.path("windows.txt")}')
        # The fresh run is of the two benchmarks asked for; the other keeps
        # freed memory.
        self.program("linux/bench/startup_bench", f"""case "$MALLOC_TRIM_THRESHOLD_,$MALLOC_TOP_PAD_,$*" in
  ,,*--benchmark_filter=BM_BuildModel*) cat {self.path("fresh.json")} ;;
  1073741824,1073741824,*--benchmark_format=json) cat {self.path("reused.json")} ;;
  *) exit 2 ;;
esac""")
        self.program("linux/bench/empty_window", "exec sleep 30")
        self.program("linux/app/wire-orbit", "exec sleep 30")
        self.program("linux/bench/memory_report", f'cat {self.path("memory.txt")}')
        self.configured_build("linux")
        self.configured_build("windows", "fake-mingw-g++", "-O2")
        self.fake("wine", 'echo "wine-8.0 (fake)"')
        self.fake("gnuplot", f'echo "$3" >>{self.path("plots")}\necho "</svg>" >"$3"')
        os.mkdir(self.path("out"))

    def report(self):
        return subprocess.run([sys.executable, self.path("tree/tools/benchmark_report.py"), "report",
                               self.path("linux"), self.path("windows"), self.path("out"), "0.2"],
                              env=self.env, capture_output=True, text=True)

    def test_the_report_holds_each_programs_output_in_its_section(self):
        self.benchmark_programs()
        made = self.report()
        self.assertEqual(made.returncode, 0, made.stderr)
        text = self.read("out/benchmark.md")
        svgs = [self.path(f"out/benchmark-{name}.svg") for name in ("frames-linux", "frames-windows", "startup")]
        self.assertEqual(made.stdout, text + f"\nReport saved: {self.path('out/benchmark.md')}\n"
                         + "".join(f"Plot saved: {svg}\n" for svg in svgs))
        self.assertEqual(re.findall(r"^#.*$", text, re.MULTILINE), HEADINGS)
        sections = dict(zip(HEADINGS, re.split(r"^#.*\n", text, flags=re.MULTILINE)[1:]))
        self.assertIn("Build: release, -O3 -DNDEBUG, fake-c++ (Debian 12.2.0) 12.2.0.\n",
                      sections["# wire.orbit benchmark"])
        self.assertIn(LINUX_FRAMES, sections["### Linux"])
        windows = sections["### Windows, under wine"]
        self.assertIn(WINDOWS_FRAMES, windows)
        self.assertNotIn("\r", text)
        self.assertIn("(release, -O2, fake-mingw-g++ (Debian 12.2.0) 12.2.0) and run under wine-8.0 (fake) on",
                      windows)
        self.assertIn("13.46 times (13.40 to 13.50) on Linux and 13.08 times", sections["### Linux and Windows"])
        startup = sections["## Start-up cost"]
        self.assertIn("| `BM_BuildModel` | 11524 | 802 µs |", startup)
        self.assertIn("| `BM_MeshGrowth/copies:100` | 1152004 | 14 ms |", startup)
        self.assertIn("11.0 ns per corner", startup)
        self.assertEqual([line.split(",")[0] for line in self.read("out/benchmark-data/startup.csv").splitlines()],
                         ["run"] + ["fresh"] * 2 + ["reused"] * 3)
        memory = sections["## Memory"]
        peaks = re.findall(r"^\| The .* \| (\d+) \| (-?\d+) \|$", memory, re.MULTILINE)
        self.assertEqual(len(peaks), 3, memory)
        floor = int(peaks[0][0])
        self.assertEqual([int(above) for _, above in peaks], [int(peak) - floor for peak, _ in peaks])
        self.assertTrue(memory.endswith("from their counts:\n\n" + MEMORY_REPORT), memory)
        self.assertEqual(self.read("plots").splitlines(), svgs)
        for svg in svgs:
            self.assertIn("</svg>", self.read(svg))

    def test_a_program_that_fails_fails_the_report_naming_it(self):
        failed = {"name": "BM_MeshConstruction/real_time", "error_occurred": True, "error_message": "no memory"}
        # What the standard error must hold, with {scratch} for the folder.
        for program, body, says in (
                ("linux/bench/frame_bench", "exit 3", "report: {scratch}/linux/bench/frame_bench failed with status 3"),
                ("tree/tests/windows/start_under_wine.sh", "echo 'no wine here' >&2\nexit 1", "no wine here"),
                ("linux/bench/startup_bench", "echo 'Run on (2 X 2000 MHz CPUs)' >&2\nexit 1",
                 "Run on (2 X 2000 MHz CPUs)\nreport: {scratch}/linux/bench/startup_bench failed with status 1"),
                ("linux/bench/startup_bench", f"echo '{run_json([failed])}'", "failed in the fresh run"),
                ("linux/bench/empty_window", "exit 0", "empty_window ended before its memory could be read"),
                ("linux/bench/memory_report", "exit 4", "memory_report failed with status 4"),
                ("bin/gnuplot", "echo 'line 3: undefined variable' >&2\nexit 1", "undefined variable")):
            with self.subTest(program=program, says=says):
                self.setUp()
                self.benchmark_programs()
                self.program(program, body)
                made = self.report()
                self.assertEqual(made.returncode, 1, made.stderr)
                self.assertIn(says.format(scratch=self.scratch), made.stderr)
                self.assertNotIn("Report saved", made.stdout)

if __name__ == "__main__":
    unittest.main()
