#!/usr/bin/env python3
"""Names the processes of this PID namespace still running once a CI part's
command has ended, after waiting GRACE seconds for them to end on their own.

Usage: leftovers.py GRACE
Exits 1, naming each process as "name (pid)", when any is left; this one and
the part's own shell, its parent, are not counted, nor is an exited process
its parent has not yet reaped.
"""
import os
import sys
import time


def running():
    ours = {os.getpid(), os.getppid()}
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in ours:
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                line = stat.read()
        except OSError:
            continue
        # "pid (name) state ...": the name may hold spaces and parentheses.
        name, _, rest = line[line.index("(") + 1:].rpartition(") ")
        if rest.split()[0] != "Z":
            found.append(f"{name} ({entry})")
    return found


def main():
    deadline = time.monotonic() + float(sys.argv[1])
    left = running()
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        left = running()
    if left:
        print("== left running when the part's command ended, and ended with the part:",
              " ".join(left), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
