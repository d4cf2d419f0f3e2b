#!/usr/bin/python3
"""Makes an MSI that wixl built reproducible: stamps its summary information.

Usage: stamp_msi.py PACKAGE.msi SECONDS

wixl writes a random package code and the current time into the summary
information. This sets the times it holds (created, last saved, last
printed) to SECONDS since 1970, and the package code to one derived from
the package's bytes with that code blanked: the same package always gets
the same code, and any change to it another. The stream keeps its size, so
it is written in place in the compound file.
"""
import hashlib
import struct
import sys
import uuid

import olefile

STREAM = "\x05SummaryInformation"
VT_LPSTR = 0x1E
VT_FILETIME = 0x40
PID_REVNUMBER = 9  # the package code, as "{...}"
DATE_PIDS = (11, 12, 13)  # last printed, created, last saved
# FILETIME counts tenths of microseconds from 1601.
FILETIME_1970 = 116444736000000000
BLANK_CODE = b"{00000000-0000-0000-0000-000000000000}"


def properties(stream):
    """Each property of the set's one section: id -> (offset of its type, type)."""
    (section,) = struct.unpack_from("<I", stream, 44)
    _, count = struct.unpack_from("<II", stream, section)
    found = {}
    for index in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        (vtype,) = struct.unpack_from("<I", stream, section + offset)
        found[pid] = (section + offset, vtype)
    return found


def with_code(stream, where, code):
    """The stream with the package code at `where` replaced by `code`."""
    (length,) = struct.unpack_from("<I", stream, where + 4)
    if length != len(code) + 1:
        raise ValueError("the package code is not a GUID in braces")
    start = where + 8
    return stream[:start] + code + stream[start + len(code):]


def stamp(path, seconds):
    ole = olefile.OleFileIO(path, write_mode=True)
    try:
        stream = bytearray(ole.openstream(STREAM).read())
        found = properties(stream)
        where, vtype = found.get(PID_REVNUMBER, (None, None))
        if vtype != VT_LPSTR:
            raise ValueError("no package code in the summary information")
        for pid in DATE_PIDS:
            if pid in found and found[pid][1] == VT_FILETIME:
                struct.pack_into("<Q", stream, found[pid][0] + 4, FILETIME_1970 + seconds * 10**7)
        ole.write_stream(STREAM, bytes(with_code(stream, where, BLANK_CODE)))
    finally:
        ole.close()
    with open(path, "rb") as package:
        digest = hashlib.sha256(package.read()).digest()
    code = "{%s}" % str(uuid.UUID(bytes=digest[:16], version=4)).upper()
    ole = olefile.OleFileIO(path, write_mode=True)
    try:
        ole.write_stream(STREAM, bytes(with_code(stream, where, code.encode())))
    finally:
        ole.close()


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.stderr.write("usage: stamp_msi.py PACKAGE.msi SECONDS\n")
        return 2
    try:
        stamp(sys.argv[1], int(sys.argv[2]))
    except (OSError, ValueError, struct.error) as error:
        sys.stderr.write(f"{sys.argv[1]}: cannot stamp its summary information: {error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
