#!/usr/bin/env python3
"""Continuous integration: every test of both platforms on this machine, and
the Debian package built and checked in fresh Debian 12 and 13 roots by
Debian's own tools. Parts run side by side; .ci/parts.py says how. A part
is one line:
  ci.part(NAME, COMMAND...)
tools/test.sh installs what is missing, builds for Linux with cmake
(sanitizers on, warnings as errors) and cross-builds for Windows, starts
Xvfb and runs every test of both platforms with ctest, the Windows ones
under wine; it exits non-zero when any test fails. tools/sbuild.sh builds
the package in fresh Debian roots, as CI's own user; tools/check_package.sh
runs the package's tests (debian/tests) on it with autopkgtest, arm64's
under qemu; tools/check_rebuild.sh builds it again elsewhere and compares.
tools/check_reproducible.sh builds the other release artifacts twice,
varied, and fails unless they are identical.

Each part runs in namespaces of its own (see .ci/parts.py): whatever ends
the run, even SIGKILL to it or to its process group, ends every process of
it, and leaves no mount behind, and no file outside the clone.
"""
import os
import subprocess
import sys

# parts.py is read from the clone, which keeps no byte code.
sys.dont_write_bytecode = True
import parts  # noqa: E402


# The arm64 tests register qemu's handler in a user namespace of their own,
# never on the machine: its binfmt_misc must hold after the run what it held
# before. Read through a mount of its own, since the machine need not have
# one.
def binfmt_handlers():
    read = subprocess.run(
        ["unshare", "--mount", "sh", "-c",
         "mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && ls /proc/sys/fs/binfmt_misc"],
        stdout=subprocess.PIPE, text=True)
    if read.returncode != 0:
        sys.exit(read.returncode)
    return read.stdout.rstrip("\n")


ci = parts.start()

# Every package that a part installs, installed once before any part starts;
# a part that still finds one missing fails (see ensure_packages). Without
# them, no part could pass, and the run ends.
if not ci.step("packages", "bash", "-c", 'root=$PWD && source tools/lib/common.sh && ensure_packages "${PROJECT_PACKAGES[@]}" && ensure_build_depends'):
    sys.exit(1)
os.environ["WIRE_ORBIT_PACKAGES_INSTALLED"] = subprocess.run(
    ["bash", "-c", "source tools/lib/common.sh && dpkg_database_id"],
    stdout=subprocess.PIPE, text=True).stdout.rstrip("\n")

binfmt_before = binfmt_handlers()

ci.part("tests", "tools/test.sh")
# The package as Debian's tools build it: sbuild, as CI's own user, in fresh
# bookworm and trixie roots and cross-built for arm64, each .deb landing in
# build/debs/RELEASE-ARCH/; the user and the roots come first. The trixie
# build runs the Linux suite, as a package build does; the bookworm one does
# not, since the tests part ran it on this machine. Each package's tests
# take the .deb its build made. The longest parts start first, so that the
# short ones fill the end of the run.
if ci.step("build-roots", "bash", "-c", "tools/ci_user.sh && tools/build_roots.sh"):
    ci.part("debian-13", "bash", "-c", """tools/sbuild.sh trixie &&
    tools/check_package.sh trixie build/debs/trixie-amd64/wire-orbit_*_amd64.deb &&
    tools/check_rebuild.sh trixie build/debs/trixie-amd64/wire-orbit_*_amd64.deb""")
    ci.part("arm64", "bash", "-c", """tools/sbuild.sh --host arm64 bookworm &&
    tools/check_package.sh bookworm build/debs/bookworm-arm64/wire-orbit_*_arm64.deb &&
    tools/check_rebuild.sh bookworm build/debs/bookworm-arm64/wire-orbit_*_arm64.deb""")
    ci.part("debian-12", "bash", "-c", """tools/sbuild.sh --nocheck bookworm &&
    tools/check_package.sh bookworm build/debs/bookworm-amd64/wire-orbit_*_amd64.deb""")
ci.part("reproducible", "tools/check_reproducible.sh")
ci.part("builds", "tools/check_builds.sh")
ci.part("fuzz", "tools/fuzz.sh")
status = 0 if ci.wait_for_parts() else 1
binfmt_after = binfmt_handlers()
if binfmt_after != binfmt_before:
    print(f"== the run changed the machine's binfmt handlers, from: {binfmt_before}; to: {binfmt_after}",
          file=sys.stderr)
    status = 1
sys.exit(status)
