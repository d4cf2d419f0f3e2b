#!/usr/bin/env python3
"""One part of a CI run, as the first process of PID and mount namespaces of
its own (.ci/parts.py): runs the command given with the folder given as
/var/tmp, and a /tmp, /dev/shm, /var/lib/xkb and HOME whose changes are the
part's own, so that what the command leaves in them goes with the part.
A process of the namespace still running once the command has ended fails
the part; it has CI_PART_GRACE_SECONDS (10 unless set) to end on its own, as
wineserver stays a few seconds after its last client. When this program
ends, the kernel ends everything left in the namespace.

Usage: .ci/part.py VAR-TMP-FOLDER COMMAND...
"""
import os
import signal
import stat
import subprocess
import sys
import time


def mount(*arguments, fds=()):
    """Runs mount with the arguments, and the open files given; whether it
    mounted."""
    return subprocess.run(["mount", *arguments], pass_fds=fds).returncode == 0


def rebind_clone(clone, fd):
    """A clone that a mount hides is bound again at its own path on top."""
    try:
        if os.path.samestat(os.stat(clone), os.fstat(fd)):
            return True
    except OSError:
        pass
    os.makedirs(clone, exist_ok=True)
    return mount("--no-canonicalize", "--bind", f"/proc/self/fd/{fd}", clone, fds=(fd,))


def mount_part(var_tmp, clone):
    """The mounts of the part, in order; whether all were made."""
    # The clone and HOME, held open: a mount below may hide either.
    clone_fd = os.open(clone, os.O_RDONLY | os.O_DIRECTORY)
    home = os.environ.get("HOME", "")
    home_fd = None
    if os.path.isdir(home) and home != "/":
        home_fd = os.open(home, os.O_RDONLY | os.O_DIRECTORY)
    if not mount("--bind", var_tmp, "/var/tmp"):
        return False
    # Folders that every program of the machine shares, each the part's own
    # and empty: besides /tmp, /dev/shm, where faketime names its semaphore
    # after its process id, which each part's PID namespace hands out anew,
    # and the X server's compiled keymaps, named after the display.
    for folder in ("/tmp", "/dev/shm", "/var/lib/xkb"):
        if os.path.isdir(folder):
            mode = format(stat.S_IMODE(os.stat(folder).st_mode), "o")
            if not mount("-t", "tmpfs", "-o", f"mode={mode}", "part", folder):
                return False
    if not rebind_clone(clone, clone_fd):
        return False
    # HOME: the user's own files, for the programs that read their settings
    # there, under a layer in memory that takes what the part writes (Mesa's
    # shader cache, wine's menus). The layer's folders are on a file system
    # mounted at HOME itself, which the layer then hides; so is a clone
    # inside HOME.
    if home_fd is not None:
        os.makedirs(home, exist_ok=True)
        if not mount("-t", "tmpfs", "-o", "mode=700", "part-home", home):
            return False
        os.mkdir(f"{home}/changes")
        os.mkdir(f"{home}/work")
        owner = os.fstat(home_fd)
        os.chown(f"{home}/changes", owner.st_uid, owner.st_gid)
        os.chmod(f"{home}/changes", stat.S_IMODE(owner.st_mode))
        if not mount("--no-canonicalize", "-t", "overlay", "-o",
                     f"lowerdir=/proc/self/fd/{home_fd},upperdir={home}/changes,workdir={home}/work",
                     "part-home", home, fds=(home_fd,)):
            return False
        if not rebind_clone(clone, clone_fd):
            return False
        os.close(home_fd)
    os.close(clone_fd)
    return True


def running():
    """The processes of this PID namespace but this one, as "name (pid)";
    not an exited one not yet reaped, as are those whose parent left them to
    this one."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat_file:
                line = stat_file.read()
        except OSError:
            continue
        # "pid (name) state ...": the name may hold spaces and parentheses.
        name, _, rest = line[line.index("(") + 1:].rpartition(") ")
        if rest.split()[0] != "Z":
            found.append(f"{name} ({entry})")
    return found


def left_running(grace):
    """Whether a process is left after GRACE seconds, naming each."""
    deadline = time.monotonic() + grace
    left = running()
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        left = running()
    if left:
        print("== left running when the part's command ended, and ended with the part:",
              " ".join(left), file=sys.stderr)
    return bool(left)


def run(command):
    """The command's status, as a shell gives it."""
    try:
        process = subprocess.Popen(command, close_fds=False)
    except OSError as error:
        print(f"{command[0]}: {error.strerror}", file=sys.stderr)
        return 127 if isinstance(error, FileNotFoundError) else 126
    # A process whose parent has ended is left to this first process of the
    # namespace, which reaps it once it ends, as a shell does: unreaped, it
    # would seem to run still to whoever waits for it to end.
    while (pid := os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOWAIT).si_pid) != process.pid:
        os.waitpid(pid, 0)
    status = process.wait()
    return 128 - status if status < 0 else status


def main():
    var_tmp, *command = sys.argv[1:]
    # As for a shell's command in the background: SIGINT and SIGQUIT are
    # ignored, by the command and by this first process, which a run stops
    # with SIGTERM to its process group.
    for number in (signal.SIGINT, signal.SIGQUIT):
        signal.signal(number, signal.SIG_IGN)
    try:
        if not mount_part(var_tmp, os.environ["PWD"]):
            return 1
    except OSError as error:
        print(f"part.py: {error}", file=sys.stderr)
        return 1
    os.environ["TMPDIR"] = "/tmp"
    status = run(command)
    # Anything of the namespace still running fails a part that passed.
    grace = float(os.environ.get("CI_PART_GRACE_SECONDS") or 10)
    if left_running(grace) and status == 0:
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
