#!/usr/bin/python3
"""Checks that every test of the build folders given has a TIMEOUT, so that
a test that never ends fails, rather than hold up its suite until whatever
runs the suite gives up. Prints each test without one, and exits 1 when there
is any.

Usage: check_timeouts.py [--ctest CTEST] FOLDER...
"""
import argparse
import sys

# The shared module is read from the source tree, which keeps no byte code.
sys.dont_write_bytecode = True
from ctest_listing import read_tests  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Checks that every test has a TIMEOUT.")
    parser.add_argument("--ctest", default="ctest", help="the ctest command")
    parser.add_argument("folders", nargs="+", help="configured build folders")
    arguments = parser.parse_args()
    count = 0
    missing = []
    for folder in arguments.folders:
        tests = read_tests(arguments.ctest, folder)
        count += len(tests)
        missing += [f"{folder}: {name} has no TIMEOUT" for name, properties in sorted(tests.items())
                    if not properties.get("TIMEOUT", 0) > 0]
    for line in missing:
        print(line)
    if missing:
        sys.exit(f"{len(missing)} of {count} tests have no TIMEOUT")
    print(f"Timeouts: every one of {count} tests in {len(arguments.folders)} build folders has one")


if __name__ == "__main__":
    main()
