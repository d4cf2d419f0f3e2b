#!/usr/bin/env python3
"""The source tarball: the committed files only, with one time, sorted
names, owner 0 and modes 644 or 755, whatever the clone's own git settings
or the user's; packed again to the same bytes from its unpacked files."""

import gzip
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "source_tarball.py")
EPOCH = "1797198300"


def run(*command, cwd=None, env=None):
    return subprocess.run(command, cwd=cwd, env=env, check=True, capture_output=True)


class SourceTarballTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        # git and the tool see no configuration of this machine's or the
        # person running the test.
        self.env = dict(os.environ, HOME=self.path("home"), XDG_CONFIG_HOME=self.path("xdg"),
                        GIT_CONFIG_NOSYSTEM="1", SOURCE_DATE_EPOCH=EPOCH)
        os.makedirs(self.path("home"))
        self.repo = self.path("repo")
        self.files = {
            ".gitignore": b"build/\n",
            "src/main.cpp": b"int main() {}\n",
            "src/deep/b.h": b"a header\n",
            "run.sh": b"#!/bin/sh\n",
            "notes.txt": b"$Format:%H$ and a line\n",
        }
        for path, data in self.files.items():
            self.write(os.path.join(self.repo, path), data)
        os.chmod(os.path.join(self.repo, "run.sh"), 0o755)
        self.git("init", "-q")
        self.git("add", "-A")
        self.commit("one")
        self.reference = self.pack(self.repo, "reference.tar.gz")

    def path(self, *parts):
        return os.path.join(self.scratch.name, *parts)

    @staticmethod
    def write(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)

    def git(self, *arguments):
        return run("git", "-C", self.repo, *arguments, env=self.env).stdout

    def commit(self, message):
        self.git("-c", "user.name=A", "-c", "user.email=a@example.org", "commit", "-q", "-m", message)

    def pack(self, tree, name, env=None):
        """The tarball's bytes, or None when the tool refuses."""
        tarball = self.path(name)
        result = subprocess.run([sys.executable, TOOL, tree, tarball, "1.0.0"], env=env or self.env,
                                capture_output=True, text=True)
        if result.returncode != 0:
            self.assertTrue(result.stderr.strip(), "a refusal says why")
            return None
        with open(tarball, "rb") as file:
            return file.read()

    @staticmethod
    def members(data):
        with tarfile.open(fileobj=io.BytesIO(data)) as tar:
            return {member.name: (member, tar.extractfile(member).read() if member.isfile() else None)
                    for member in tar.getmembers()}

    def test_holds_the_committed_files_with_one_time_owner_and_modes(self):
        self.write(os.path.join(self.repo, "src/main.cpp"), b"changed\n")
        self.write(os.path.join(self.repo, "untracked.txt"), b"new\n")
        self.write(os.path.join(self.repo, "build/product"), b"built\n")
        members = self.members(self.pack(self.repo, "committed.tar.gz"))
        files = {name: data for name, (member, data) in members.items() if member.isfile()}
        self.assertEqual(files, {f"wire-orbit-1.0.0/{path}": data for path, data in self.files.items()})
        names = [member.name for member, _ in members.values()]
        self.assertEqual(names, sorted(names))
        for member, _ in members.values():
            self.assertEqual((member.mtime, member.uid, member.gid, member.uname, member.gname),
                             (int(EPOCH), 0, 0, "", ""), member.name)
        modes = {name: member.mode for name, (member, _) in members.items() if member.isfile()}
        self.assertEqual(modes.pop("wire-orbit-1.0.0/run.sh"), 0o755)
        self.assertEqual(set(modes.values()), {0o644})
        # gzip's header: no name flag (byte 3) and a zero time (bytes 4 to 7).
        self.assertEqual(self.reference[3:8], bytes(5))

    def test_the_clones_and_the_users_settings_change_nothing(self):
        # Each setting changes or drops a file in git archive or a checkout.
        settings = {
            "core.autocrlf in .git/config": ("config", "[core]\n\tautocrlf = true\n"),
            "export-ignore in .git/info/attributes": ("info/attributes", "notes.txt export-ignore\n"),
            "export-subst in .git/info/attributes": ("info/attributes", "notes.txt export-subst\n"),
            "eol=crlf in .git/info/attributes": ("info/attributes", "*.cpp eol=crlf\n"),
            "the user's export-ignore": ("../../xdg/git/attributes", "notes.txt export-ignore\n"),
            "the user's ignore file": ("../../xdg/git/ignore", "notes.txt\n"),
        }
        for name, (file, text) in settings.items():
            with self.subTest(name):
                path = os.path.join(self.repo, ".git", file)
                kept = None
                if os.path.exists(path):
                    with open(path, "rb") as file:
                        kept = file.read()
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "a") as setting:
                    setting.write(text)
                try:
                    self.assertEqual(self.pack(self.repo, "set.tar.gz"), self.reference)
                finally:
                    if kept is None:
                        os.remove(path)
                    else:
                        self.write(path, kept)

    def test_the_unpacked_tarball_packs_to_the_same_bytes(self):
        with tarfile.open(fileobj=io.BytesIO(self.reference)) as tar:
            tar.extractall(self.path("elsewhere"))
        unpacked = self.path("elsewhere", "wire-orbit-1.0.0")
        # As unpacked by someone whose umask is 077, at another time, with a
        # build folder of its own, in another time zone.
        for folder, _, files in os.walk(unpacked):
            for name in files:
                path = os.path.join(folder, name)
                os.chmod(path, os.stat(path).st_mode & 0o700)
        os.utime(os.path.join(unpacked, "src/main.cpp"), (1893456000, 1893456000))
        self.write(os.path.join(unpacked, "build/product"), b"built\n")
        self.assertEqual(self.pack(unpacked, "again.tar.gz", dict(self.env, TZ="GMT-14")), self.reference)

        os.symlink("src/main.cpp", os.path.join(unpacked, "link.cpp"))
        self.assertIsNone(self.pack(unpacked, "link.tar.gz"), "a link is refused")

    def test_refuses_what_it_cannot_pack_as_committed(self):
        self.write(os.path.join(self.repo, "build/product"), b"built\n")
        self.git("add", "-f", "build/product")
        self.commit("an ignored file")
        self.assertIsNone(self.pack(self.repo, "ignored.tar.gz"), "a committed file .gitignore leaves out")
        self.git("rm", "-q", "--cached", "build/product")
        os.symlink("src/main.cpp", os.path.join(self.repo, "link.cpp"))
        self.git("add", "link.cpp")
        self.commit("a link")
        self.assertIsNone(self.pack(self.repo, "link.tar.gz"), "a committed link")
        self.assertIsNone(self.pack(self.repo, "no-time.tar.gz", dict(self.env, SOURCE_DATE_EPOCH="yesterday")))


if __name__ == "__main__":
    unittest.main()
