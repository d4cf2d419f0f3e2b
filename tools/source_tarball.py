#!/usr/bin/env python3
"""Packs the project's source tarball, the one a release publishes and the
Debian source package takes as its orig tarball.

    tools/source_tarball.py TREE TARBALL VERSION

TREE is a git work tree, whose committed tree (HEAD) is packed, or an
unpacked source tarball, whose files are packed. Either way every file lies
under wire-orbit-VERSION/, names sorted, every time SOURCE_DATE_EPOCH, owner
and group 0, modes 644 or 755, and gzip writes no name and no time: the same
files give the same bytes, from whichever folder, umask or clock.

From a work tree, the files are the committed blobs themselves, read with
git cat-file: no setting of the user's, the machine's or the clone's own
(core.autocrlf, .git/info/attributes, filters) changes or drops one, as they
do for git archive and checkouts.
"""

import gzip
import io
import os
import stat
import subprocess
import sys
import tarfile
import tempfile

# git with none of the user's or the machine's configuration. The clone's
# own .git/config still applies to git's commands, but not to the blobs
# read here.
GIT_ENVIRONMENT = dict(os.environ, GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1",
                       GIT_ATTR_NOSYSTEM="1")


def git(tree, *arguments, stdin=None):
    return subprocess.run(["git", "-C", tree, *arguments], input=stdin, env=GIT_ENVIRONMENT,
                          check=True, capture_output=True).stdout


def committed_files(tree):
    """(path, executable, bytes) of every file of HEAD's tree."""
    listing = git(tree, "ls-tree", "-r", "-z", "--full-tree", "HEAD")
    entries = []
    for record in filter(None, listing.split(b"\0")):
        info, path = record.split(b"\t", 1)
        mode, kind, name = info.split(b" ")
        if kind != b"blob" or mode not in (b"100644", b"100755"):
            raise ValueError(f"{path.decode()} is no plain file, which the tarball cannot carry")
        entries.append((path.decode(), mode == b"100755", name))
    if not entries:
        raise ValueError(f"{tree}: HEAD holds no files")
    # The tarball's own release packs it again from its unpacked files,
    # where .gitignore would leave these out.
    ignored = git(tree, "ls-files", "-z", "--cached", "--ignored", "--exclude-per-directory=.gitignore")
    if ignored:
        raise ValueError("committed files that .gitignore leaves out, which the tarball would lose: "
                         + ", ".join(filter(None, ignored.decode().split("\0"))))
    # One cat-file for all: each blob comes back as "<name> blob <size>\n",
    # its bytes and a newline.
    output = git(tree, "cat-file", "--batch", stdin=b"".join(name + b"\n" for _, _, name in entries))
    files, offset = [], 0
    for path, executable, _ in entries:
        header_end = output.index(b"\n", offset)
        size = int(output[offset:header_end].split(b" ")[2])
        files.append((path, executable, output[header_end + 1:header_end + 1 + size]))
        offset = header_end + 1 + size + 1
    return files


def folder_files(tree):
    """(path, executable, bytes) of every file of an unpacked tarball that
    its .gitignore does not leave out, as git would take them into a commit."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["git", "init", "-q", "--bare", scratch], env=GIT_ENVIRONMENT, check=True)
        listing = subprocess.run(
            ["git", f"--git-dir={scratch}", f"--work-tree={tree}", "ls-files", "-z", "--others",
             "--exclude-per-directory=.gitignore"],
            env=GIT_ENVIRONMENT, check=True, capture_output=True).stdout
    files = []
    for path in filter(None, listing.decode().split("\0")):
        full = os.path.join(tree, path)
        status = os.lstat(full)
        if not stat.S_ISREG(status.st_mode):
            raise ValueError(f"{full} is no plain file, which the tarball cannot carry")
        with open(full, "rb") as file:
            files.append((path, bool(status.st_mode & stat.S_IXUSR), file.read()))
    if not files:
        raise ValueError(f"{tree} holds no files to pack")
    return files


def is_work_tree(tree):
    """True when TREE is the top of a git work tree (an unpacked tarball may
    lie inside another one, whose HEAD is not its)."""
    result = subprocess.run(["git", "-C", tree, "rev-parse", "--show-toplevel"], env=GIT_ENVIRONMENT,
                            capture_output=True, text=True)
    return result.returncode == 0 and os.path.realpath(result.stdout.strip()) == os.path.realpath(tree)


def pack(files, version, epoch):
    top = f"wire-orbit-{version}"
    folders = {top}
    for path, _, _ in files:
        parts = path.split("/")[:-1]
        folders.update("/".join([top, *parts[:i + 1]]) for i in range(len(parts)))
    members = [(folder, None, None) for folder in folders]
    members += [(f"{top}/{path}", executable, data) for path, executable, data in files]
    archive = io.BytesIO()
    with tarfile.open(fileobj=archive, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name, executable, data in sorted(members, key=lambda member: member[0].encode()):
            info = tarfile.TarInfo(name)
            info.mtime, info.uid, info.gid, info.uname, info.gname = epoch, 0, 0, "", ""
            if data is None:
                info.type, info.mode = tarfile.DIRTYPE, 0o755
                tar.addfile(info)
            else:
                info.size, info.mode = len(data), 0o755 if executable else 0o644
                tar.addfile(info, io.BytesIO(data))
    compressed = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=compressed, mtime=0) as stream:
        stream.write(archive.getvalue())
    return compressed.getvalue()


def main(arguments):
    if len(arguments) != 3:
        print("Usage: tools/source_tarball.py TREE TARBALL VERSION", file=sys.stderr)
        return 2
    tree, tarball, version = arguments
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        print("SOURCE_DATE_EPOCH must be set to a count of seconds", file=sys.stderr)
        return 1
    try:
        files = committed_files(tree) if is_work_tree(tree) else folder_files(tree)
    except (ValueError, OSError, subprocess.CalledProcessError) as error:
        detail = error.stderr.decode().strip() if isinstance(error, subprocess.CalledProcessError) else error
        print(f"Could not read the files of {tree}: {detail}", file=sys.stderr)
        return 1
    data = pack(files, version, int(epoch))
    with open(tarball, "wb") as file:
        file.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
