#!/usr/bin/env python3
"""The Windows runner, tests/windows/run_under_wine.sh, on real wine.

runner_test.py REPOSITORY HANG_PROGRAM GOOGLETEST_PROGRAM

A prefix is made here as the test command makes its own (start_wine), with
HOME an empty folder, and each run is started as a plain `ctest` would start
it, with no folder of sessions from the test command. Checked: the caller's
GoogleTest variables choose nothing; a program that never ends fails the run
at its deadline, saying so; a runner killed with SIGKILL mid-run, alone or
with every process under it, leaves nothing running, nor any session; and
HOME stays empty throughout; and no folder that wine made for a wineserver
in TMPDIR, which wine itself would keep for ever, is left.

Every process a run starts, wine's services and wineserver too, inherits a
variable of this test's own, by which it is found.
"""

import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import uuid

repository, hang_program, googletest_program = sys.argv[1:4]
runner = os.path.join(repository, "tests", "windows", "run_under_wine.sh")
session_script = os.path.join(repository, "tests", "windows", "wine_session.sh")
failures = 0


def check(description, passed, detail=""):
    global failures
    if passed:
        print("ok: " + description)
    else:
        failures += 1
        print("FAILED: " + description + (": " + detail if detail else ""))


def marked_processes(mark):
    """The command lines of the live processes whose environment holds mark."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if mark not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                found[int(pid)] = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue  # ended meanwhile, or a zombie
    return found


def descendants(pid):
    """The processes under pid: its children, theirs, and so on."""
    children = {}
    for child in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{child}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(child))
    found, waiting = [], [pid]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def program_runs(mark, program):
    """Whether the Windows program runs: wine names it by its Windows path."""
    ending = "\\" + os.path.basename(program)
    return any(command.split(" ")[0].endswith(ending) for command in marked_processes(mark).values())


def contents(folder):
    """Every path under the folder, for a message."""
    return ", ".join(sorted(os.path.relpath(os.path.join(top, name), folder)
                            for top, folders, files in os.walk(folder) for name in folders + files))


def left_behind(mark, windows_root):
    """What a run left, after waiting up to ten seconds for it to go."""
    for _ in range(100):
        processes = marked_processes(mark)
        sessions = glob.glob(os.path.join(windows_root, "wine.session*"))
        if not processes and not sessions:
            return ""
        time.sleep(0.1)
    return "; ".join(list(processes.values()) + sessions)


def wineserver_folders_named(prefixes):
    """The folders in TMPDIR that Debian's wine names in each prefix's file
    wineserver, made for the prefix's wineserver."""
    folders = []
    for prefix in prefixes:
        try:
            with open(os.path.join(prefix, "wineserver")) as named:
                folders.append(os.path.join(os.environ.get("TMPDIR", "/tmp"), named.read().strip()))
        except OSError:
            pass  # a wine that names none, or a session that ended meanwhile
    return folders


def end_everything(mark, windows_root):
    for pid in marked_processes(mark):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    for session in glob.glob(os.path.join(windows_root, "*", "session.*")):
        subprocess.run([session_script, "end", session], stderr=subprocess.DEVNULL)
    subprocess.run(["bash", "-c", 'root=$1 && source "$root/tools/lib/common.sh" && source "$root/tools/lib/windows.sh" && '
                    "windows_root=$2 && stop_wine", "-", repository, windows_root], stderr=subprocess.DEVNULL)


def main():
    scratch = tempfile.mkdtemp(prefix="runner_test.", dir=os.getcwd())
    home = os.path.join(scratch, "home")
    windows_root = os.path.join(scratch, "windows")
    os.mkdir(home)
    mark_value = uuid.uuid4().hex
    mark = f"WIRE_ORBIT_RUNNER_TEST={mark_value}".encode()
    # Where wine and the desktop's tools would write besides HOME.
    environment = {
        name: value
        for name, value in os.environ.items()
        if not name.startswith(("XDG_", "GTEST_")) and name != "WIRE_ORBIT_WINE_SESSIONS"
    }
    environment.update(HOME=home, WIRE_ORBIT_RUNNER_TEST=mark_value, WINEPREFIX=os.path.join(windows_root, "wine"))
    try:
        made = subprocess.run(
            ["bash", "-c", 'root=$1 && source "$root/tools/lib/common.sh" && source "$root/tools/lib/windows.sh" && windows_root=$2 && '
             "trap 'stop_wine; stop_xvfb' EXIT && start_xvfb 640x480 && start_wine", "-", repository, windows_root],
            env=environment, timeout=120)
        check("wine makes a prefix", made.returncode == 0)
        wineserver_folders = wineserver_folders_named([os.path.join(windows_root, "wine")])
        check("which writes nothing into HOME", not os.listdir(home), contents(home))
        links = [path for path in glob.glob(os.path.join(windows_root, "wine", "drive_c", "users", "*", "*"))
                 if os.path.islink(path)]
        check("and links none of the profile's folders there", not links, ", ".join(links))

        with_variables = dict(environment, GTEST_FILTER="NoSuchTest", GTEST_REPEAT="0")
        run = subprocess.run([runner, googletest_program], env=with_variables, capture_output=True, text=True,
                             timeout=120)
        ran = re.search(r"^\[  PASSED  \] ([0-9]+) test", run.stdout, re.MULTILINE)
        check("the caller's GoogleTest variables do not reach the program, which runs its cases",
              run.returncode == 0 and ran is not None and int(ran.group(1)) > 0, run.stdout[-600:])

        deadline = 5
        try:
            run = subprocess.run([runner, "--display", "--deadline", str(deadline), hang_program], env=environment,
                                 capture_output=True, text=True, timeout=deadline + 60)
            check("a program that never ends fails its run at the deadline", run.returncode != 0)
            check("which says so", f"{os.path.basename(hang_program)} did not end within {deadline} s" in run.stderr,
                  run.stderr)
        except subprocess.TimeoutExpired:
            check("a program that never ends fails its run at the deadline", False, "the runner did not end")
        left = left_behind(mark, windows_root)
        check("and leaves nothing running, nor its session", not left, left)

        # The runner alone, as a user's kill would; with a display, whose X
        # server must go too; and with every process under it, as CTest kills
        # a test past its TIMEOUT.
        for options, whole_tree in (([], False), (["--display"], False), (["--display"], True)):
            started = subprocess.Popen([runner] + options + [hang_program], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(600):
                if program_runs(mark, hang_program):
                    break
                time.sleep(0.1)
            wineserver_folders += wineserver_folders_named(glob.glob(os.path.join(windows_root, "*", "session.*")))
            how = " ".join(["run_under_wine.sh"] + options) + (", with every process under it" if whole_tree else "")
            check(f"{how}: the program starts", program_runs(mark, hang_program))
            for pid in [started.pid] + (descendants(started.pid) if whole_tree else []):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass  # ended meanwhile
            started.wait()
            left = left_behind(mark, windows_root)
            check(f"{how}: killed with SIGKILL, the runner leaves no wine session, and nothing running", not left, left)

        check("HOME stays empty", not os.listdir(home), contents(home))
        left = [folder for folder in wineserver_folders if os.path.exists(folder)]
        check("no wineserver's folder is left in TMPDIR", wineserver_folders and not left,
              ", ".join(left) if wineserver_folders else "no prefix named one")
    finally:
        end_everything(mark, windows_root)
        subprocess.run(["rm", "-rf", scratch])
    print(f"{failures} failed")
    return 1 if failures else 0


sys.exit(main())
