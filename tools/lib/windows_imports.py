#!/usr/bin/python3
"""Checks that a Windows program imports only DLLs that every Windows ships.

Usage: windows_imports.py PROGRAM.exe

Fails, naming them, when the program imports any other DLL, such as the
compiler's own runtime; also when objdump lists no DLL at all, as it does
for a file it cannot read, since every Windows program imports some.
"""
import os
import re
import subprocess
import sys

SHIPPED = {"OPENGL32.DLL", "GLU32.DLL", "GDI32.DLL", "USER32.DLL", "KERNEL32.DLL", "ADVAPI32.DLL", "WINMM.DLL",
           "MSVCRT.DLL"}


def main(program):
    name = os.path.basename(program)
    # objdump's headings are read, so they must be in English.
    try:
        listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", program], env=dict(os.environ, LC_ALL="C"),
                                 stdout=subprocess.PIPE, text=True, check=False)
    except OSError as error:
        print(f"Could not run objdump: {error}", file=sys.stderr)
        return 1
    dlls = re.findall(r"^\s*DLL Name: (\S+)", listing.stdout, re.MULTILINE)
    if listing.returncode != 0 or not dlls:
        print(f"Could not read which DLLs {name} imports", file=sys.stderr)
        return 1
    unshipped = [dll for dll in dlls if dll.upper() not in SHIPPED]
    if unshipped:
        print(f"{name} needs DLLs that Windows does not ship: {' '.join(unshipped)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
