"""The parts of a CI run: each is one command, run in the background with its
output in build/ci/<name>.log, at most CI_PARTS_AT_ONCE of them at a time
(3 unless set: the checks in fresh roots wait mostly on downloads, so a
third part fits beside two builds on two cores). A part that fails has its
log shown in full; every part's time is printed as it ends and at the end.

Nothing of a run outlives it: each part runs in PID and mount namespaces of
its own (.ci/part.py), held by an unshare that the kernel kills when the
run's process ends, even by SIGKILL, which no handler sees; every process of
the part then ends, and its mounts go with its last process. A run stopped
by SIGTERM or SIGINT first asks each part's process group to end, so that
the command's own cleanup runs, and kills it if it has not within a minute.
"""
import atexit
import os
import re
import signal
import subprocess
import sys
import time

PART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "part.py")
REPORTED = re.compile(rb"tests passed|tests failed")


def minutes(seconds):
    """The time given, as "M min SS s"."""
    return f"{seconds // 60} min {seconds % 60:02d} s"


class Run:
    """The parts of a run, from the clone, the current folder."""

    def __init__(self, namespaces):
        self.namespaces = namespaces
        self.at_once = int(os.environ.get("CI_PARTS_AT_ONCE") or 3)
        self.logs = os.path.abspath("build/ci")
        self.started = time.monotonic()
        self.running = {}
        self.passed = set()
        self.failed = []
        self.times = []
        os.makedirs(f"{self.logs}/var-tmp", exist_ok=True)
        os.chmod(f"{self.logs}/var-tmp", 0o1777)

    def clock(self):
        return minutes(int(time.monotonic() - self.started))

    def part(self, name, *command):
        """Starts the command as the part NAME, once a place is free."""
        while len(self.running) >= self.at_once:
            self.wait_for_one()
        print(f"== {name}: started at {self.clock()}: {' '.join(command)}")
        # A process group of its own, which the stop can signal as a whole;
        # the run's open files reach it, as a shell's child has them.
        with open(os.devnull) as null, open(f"{self.logs}/{name}.log", "wb") as log:
            process = subprocess.Popen(
                ["setpriv", "--pdeathsig", "KILL", "--", *self.namespaces, "--",
                 sys.executable, PART, f"{self.logs}/var-tmp", *command],
                stdin=null, stdout=log, stderr=subprocess.STDOUT,
                process_group=0, close_fds=False)
        self.running[process.pid] = (name, process, time.monotonic())
        return process

    def step(self, name, *command):
        """Runs the command as the part NAME and waits for it, for what later
        parts need; the parts already started go on meanwhile. Whether that
        part passed."""
        process = self.part(name, *command)
        while process.pid in self.running:
            self.wait_for_one()
        return name in self.passed

    def wait_for_parts(self):
        """Waits for every part started; whether every part passed."""
        while self.running:
            self.wait_for_one()
        print("== Times:")
        for took in self.times:
            print(f"   {took}")
        print(f"== Whole run: {self.clock()}")
        if self.failed:
            print(f"== FAILED: {' '.join(self.failed)}", file=sys.stderr)
            return False
        print("== Every part passed")
        return True

    def wait_for_one(self):
        """Waits for the next part to end and reports it."""
        # Found without reaping it, then reaped as its own Popen.
        pid = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOWAIT).si_pid
        name, process, started = self.running.pop(pid)
        status = process.wait()
        # A part ended by a signal, as a shell reports it.
        if status < 0:
            status = 128 - status
        took = minutes(int(time.monotonic() - started))
        log = f"{self.logs}/{name}.log"
        if status == 0:
            self.passed.add(name)
            self.times.append(f"{name}: {took}")
            print(f"== {name}: passed in {took} (at {self.clock()})")
            with open(log, "rb") as lines:
                reported = [b"   " + line for line in lines if REPORTED.search(line)]
            sys.stdout.flush()
            sys.stdout.buffer.write(b"".join(reported))
            sys.stdout.buffer.flush()
        else:
            self.times.append(f"{name}: {took}, FAILED")
            self.failed.append(name)
            print(f"== {name}: FAILED with status {status} in {took}; its log:", file=sys.stderr)
            sys.stdout.flush()
            sys.stderr.flush()
            with open(log, "rb") as whole:
                sys.stderr.buffer.write(whole.read())
            sys.stderr.buffer.flush()
            print(f"== end of {name}'s log", file=sys.stderr)

    def stop_parts(self):
        """Stops the parts still running: their own cleanup first, then by
        force."""
        for pid, (name, _, _) in self.running.items():
            print(f"== stopping {name}", file=sys.stderr)
            signal_group(pid, signal.SIGTERM)
        for pid, (_, process, _) in self.running.items():
            deadline = time.monotonic() + 60
            while group_runs(process) and time.monotonic() < deadline:
                time.sleep(0.1)
            signal_group(pid, signal.SIGKILL)


def signal_group(pid, number):
    try:
        os.killpg(pid, number)
    except OSError:
        pass


def group_runs(process):
    """Whether a process of the part's group runs; the part's own first
    process is reaped once it has ended, as its group lasts until then."""
    process.poll()
    try:
        os.killpg(process.pid, 0)
    except OSError:
        return False
    return True


def stopped(message, status):
    """A signal's handler: ends the run with the status given, saying so."""
    def stop(number, frame):
        print(message, file=sys.stderr)
        sys.exit(status)
    return stop


def start():
    """The run of this clone, the current folder; exits when this machine
    cannot have one."""
    sys.stdout.reconfigure(line_buffering=True)
    # Installing packages, making roots and mounting take the machine's root.
    if os.geteuid() != 0:
        print("CI runs as root; run it with sudo.", file=sys.stderr)
        sys.exit(1)
    # unshare makes every mount of a new mount namespace private, which it
    # cannot where / is no mount point: in a chroot. In the machine's own user
    # namespace (schroot, sbuild) the parts' mounts would then reach the
    # host's. In a user namespace of its own, such as a test bed of the
    # package check, the kernel keeps them from every namespace outside it.
    namespaces = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if subprocess.run(["mountpoint", "-q", "/"]).returncode != 0:
        with open("/proc/self/uid_map") as uid_map:
            if uid_map.readline().split() == ["0", "0", "4294967295"]:
                print("/ is no mount point here, and the run's mounts would reach the host's: "
                      "run CI outside this chroot.", file=sys.stderr)
                sys.exit(1)
        namespaces += ["--propagation", "unchanged"]
    run = Run(namespaces)
    atexit.register(run.stop_parts)
    signal.signal(signal.SIGINT, stopped("== interrupted", 130))
    signal.signal(signal.SIGTERM, stopped("== terminated", 143))
    return run
