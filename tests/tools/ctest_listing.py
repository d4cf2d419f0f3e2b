"""The tests a configured build folder holds, as CTest itself lists them
(ctest --show-only=json-v1): each with its name and properties. Shared by
the checks that read the suites."""
import json
import subprocess
import sys


def read_tests(ctest, folder):
    """Every test of the build folder, as {name: {property: value}}. Exits
    with the reason when CTest cannot list them or lists none: a check that
    read no test would pass without checking anything."""
    try:
        listing = subprocess.run([ctest, "--test-dir", str(folder), "--show-only=json-v1"],
                                 capture_output=True, text=True, check=True).stdout
        tests = json.loads(listing)["tests"]
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError) as error:
        sys.exit(f"CTest cannot list the tests of {folder}: {error}")
    if not tests:
        sys.exit(f"No tests in {folder}: is it a configured build folder?")
    return {test["name"]: {item["name"]: item["value"] for item in test.get("properties", [])}
            for test in tests}
