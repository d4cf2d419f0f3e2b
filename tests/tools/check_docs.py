#!/usr/bin/python3
"""Checks that every name the Markdown pages show exists in the tree.

Reads README.md, CONTRIBUTING.md and docs/*.md. Prints each miss as
PAGE:LINE: what is missing, and exits 1 when there is any.

Code is a `span`, a line of a fenced block, or a line indented four spaces
after a blank line or another such line. Its words are split at spaces, with
brackets, quotes, trailing punctuation, a :LINE and the NAME= of NAME=VALUE
dropped. What must exist:
- A word of code whose first part, before a /, is at the top of the tree: that
  path. <name>, ... and * stand for any name. build/ holds what builds make,
  and is left out.
- A link's target, from the page's folder, and its #anchor: a heading of
  that page, as the anchor GitHub makes of it. Web addresses are left out.
- A page's name without a slash (README.md), in code or prose: beside the
  page or at the top.
- A flag after tools/NAME in code, up to a | ; && ) or >. A long flag is a
  case pattern or a comparison in the script or a tools/lib file it sources.
  A short flag (ctest's -R) goes to the program the command runs, so the
  script must hand on "$@" outside its functions.
- The preset of `cmake --preset`, `cmake --build --preset` and
  `ctest --preset`, and a span next to the word preset: in CMakePresets.json.
- A WIRE_ORBIT_ name: an option or set() of a CMake file, read by a script as
  $NAME, or by a program through getenv.
- A word of code Suite.Name or Suite.*: a test, or a suite of tests, as
  CTest lists them in the build folders given (ctest --show-only). A word is
  taken for a test's name when its suite is one of theirs or ends in Test, or
  its name begins with a capital, as GoogleTest's do. A .suffix after it, as
  CTest adds for another run, is part of the name.
- The packages of `apt-get install` in code, when it installs packages by
  name, not a .deb file: those a contributor installs besides the
  Build-Depends of debian/control (apt-get build-dep), TEST_PACKAGES of
  tools/lib/common.sh, each once, and with --no-upgrade, so
  that it leaves what is installed as it is. A command goes on over lines
  that end in a backslash.
- The pattern of -R and of -L in a command of ctest or tools/test.sh, or at the
  start of code: it selects a test, by name or by label. So does a label in
  the first column of a table headed Label.

The tests of the Windows program and of the Windows suite are in builds of
their own: the Linux test build configured by tools/test.sh, and the Windows
test build. Without the Windows test build (--windows-tests), a test, a
pattern or a label that none of the tests given has, nor its suite or its
.suffix, may be theirs: it is left out, and listed.
"""
import argparse
import json
import os
import re
import sys
from glob import glob
from pathlib import Path

# The shared module is read from the source tree, which keeps no byte code.
sys.dont_write_bytecode = True
from ctest_listing import read_tests  # noqa: E402

SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\]\(([^)\s]+)|^\[[^\]]+\]:\s*(\S+)")
WORD_EDGES = re.compile(r"^[\[(\"']+|[\])\"',.;:]+$")
VARIABLE = re.compile(r"WIRE_ORBIT_[A-Z0-9][A-Z0-9_]*")
TEST_NAME = re.compile(r"([A-Z]\w*)\.(\w+|\*)(\.[a-z]+)?")
SUFFIX = re.compile(r"\.[a-z]+$")
COMMAND_END = {"|", "||", "&&", ";", ")"}
FILTERS = {"-R": "name", "--tests-regex": "name", "-L": "label", "--label-regex": "label"}
HEADING = re.compile(r"#{1,6}\s+(.*?)\s*#*\s*$")


def read_sources(top):
    """The tree's CMake files, scripts and C++ sources, by kind."""
    sources = {"cmake": "", "script": "", "cpp": ""}
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = [name for name in subfolders if name not in ("build", ".git")]
        for name in files:
            path = Path(folder, name)
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                kind = "cmake"
            elif name.endswith(".sh") or path.parent == top / ".ci":
                kind = "script"
            elif name.endswith((".cpp", ".h")):
                kind = "cpp"
            else:
                continue
            sources[kind] += path.read_text(errors="replace") + "\n"
    return sources


def declared_variables(sources):
    found = re.findall(r"(?:option|set)\(\s*(WIRE_ORBIT_\w+)|ENV\{(WIRE_ORBIT_\w+)", sources["cmake"])
    found += re.findall(r"\$\{?(WIRE_ORBIT_\w+)()", sources["script"])
    found += re.findall(r'getenv\("(WIRE_ORBIT_\w+)"\)()', sources["cpp"])
    return {a or b for a, b in found}


def contributor_packages(top):
    """The packages a contributor installs besides the Build-Depends: what
    the Linux test build and its tests need, as the commands install them."""
    try:
        code = (top / "tools/lib/common.sh").read_text()
    except OSError as error:
        sys.exit(f"Cannot read the package lists of {top}: {error}")
    packages = []
    for name in ("TEST_PACKAGES",):
        listed = re.search(rf"^{name}=\(([^)]*)\)", code, re.M)
        if not listed:
            sys.exit(f"No {name} in {top}/tools/lib/common.sh")
        packages += re.sub(r"#.*", "", listed.group(1)).split()
    return packages


class Suites:
    """The tests of the build folders given, their suites, suffixes and labels."""

    def __init__(self, ctest, folders, complete):
        self.names = {}
        for folder in folders:
            self.names.update(read_tests(ctest, folder))
        self.suites = {name.split(".")[0] for name in self.names if "." in name}
        self.suffixes = {suffix.group() for suffix in (SUFFIX.search(name) for name in self.names if name.count(".") > 1)
                         if suffix}
        self.labels = {label for properties in self.names.values() for label in properties.get("LABELS", [])}
        self.complete = complete
        self.unchecked = set()

    def lacks(self, what, found, ours=False):
        """Whether what was not found is a miss: with every build given,
        always; otherwise only when it is ours (its suite and suffix are of
        the builds given). Else it is listed as unchecked."""
        if found or self.complete or ours:
            return not found
        self.unchecked.add(what)
        return False

    def lacks_test(self, suite, name, suffix):
        wanted = f"{suite}.{name}{suffix or ''}"
        found = suite in self.suites if name == "*" else wanted in self.names
        return self.lacks(wanted, found, suite in self.suites and (not suffix or suffix in self.suffixes))

    def lacks_match(self, kind, pattern):
        try:
            search = re.compile(pattern).search
        except re.error:
            return True
        found = any(map(search, self.names if kind == "name" else self.labels))
        return self.lacks(f"-{kind[0].upper()} {pattern}", found)


def anchors(page):
    """The anchors GitHub makes of a page's headings: lower case, without
    punctuation, spaces made hyphens, a number added to a repeated one."""
    made = set()
    fenced = False
    for line in page.read_text().splitlines():
        if re.match(r"\s*(```|~~~)", line):
            fenced = not fenced
        heading = None if fenced else HEADING.fullmatch(line)
        if heading:
            anchor = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
            base, number = anchor, 0
            while anchor in made:
                number += 1
                anchor = f"{base}-{number}"
            made.add(anchor)
    return made


def page_lines(path):
    """Each line of a page as (number, line, its code, its prose): a code line
    is all code; a prose line holds its spans."""
    fenced = in_block = after_blank = False
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if re.match(r"\s*(```|~~~)", line):
            fenced = not fenced
        elif fenced:
            yield number, line, [line], ""
        elif (after_blank or in_block) and re.match(r"    |\t", line):
            in_block = True
            yield number, line, [line], ""
        else:
            in_block = False
            yield number, line, [span.strip() for _, span in SPAN.findall(line)], line
        after_blank = not line.strip()


def clean(word):
    word = WORD_EDGES.sub("", word)
    word = re.sub(r"(?<=[^\d:]):\d+$", "", word)
    word = word.split("=", 1)[-1]
    return word.removeprefix("./")


def exists(top, pattern):
    pattern = re.sub(r"<[^>]*>|\.\.\.|…", "*", pattern.split("#")[0])
    return bool(glob(str(top / pattern))) if "*" in pattern else (top / pattern).exists()


def command_code(script):
    """A command's script and the tools/lib files it sources, less comments."""
    code = script.read_text()
    for name in re.findall(r"^\s*(?:source|\.)\s.*tools/lib/([\w.-]+)", code, re.M):
        library = script.parent / "lib" / name
        if library.is_file():
            code += library.read_text()
    return re.sub(r"^\s*#.*", "", code, flags=re.M)


def hands_on_arguments(script):
    """Whether the script hands "$@" to what it runs: a "$@" inside a function
    is that function's own arguments."""
    inside = False
    for line in script.read_text().splitlines():
        if re.match(r"\w+\(\)\s*\{", line):
            inside = True
        elif line.startswith("}"):
            inside = False
        elif not inside and not line.lstrip().startswith("#") and re.search(r'"\$(@|\{@\})"', line):
            return True
    return False


def handles(script, flag):
    if not flag.startswith("--"):
        return hands_on_arguments(script)
    flag = re.escape(flag)
    # A case pattern, --name) or --name=*), or a comparison, [ "$1" = --name ].
    return re.search(rf"(?<![\w-]){flag}(=[^\s|)]*)?\s*[|)]|[=!]=?\s*[\"']?{flag}(?![\w-])",
                     command_code(script)) is not None


def read_presets(top):
    """The names of the configure, build and test presets one can use: hidden
    ones are only inherited."""
    try:
        with open(top / "CMakePresets.json") as file:
            presets = json.load(file)
        return {kind: {preset["name"] for preset in presets.get(f"{kind}Presets", []) if not preset.get("hidden")}
                for kind in ("configure", "build", "test")}
    except (OSError, ValueError) as error:
        sys.exit(f"Cannot read the presets of {top}: {error}")


class Check:
    def __init__(self, top, suites):
        self.top = top
        self.presets = read_presets(top)
        self.variables = declared_variables(read_sources(top))
        self.packages = contributor_packages(top)
        self.suites = suites
        self.misses = []

    def miss(self, text):
        self.misses.append(f"{self.page}:{self.line}: {text}")

    def read(self, page):
        self.page = page.relative_to(self.top)
        labels = False
        command = ""
        for self.line, line, code, prose in page_lines(page):
            for name in VARIABLE.findall(line):
                if name not in self.variables:
                    self.miss(f"no option or variable {name}")
            for text in code:
                self.check_code(text)
            command = command + " " + " ".join(code)
            if not command.endswith("\\"):
                self.check_packages(command)
                command = ""
            command = command.removesuffix("\\")
            self.check_prose(prose)
            labels = re.match(r"\|\s*Label\s*\|", line) is not None or (labels and line.startswith("|"))
            label = re.match(r"\|\s*`([^`]+)`\s*\|", line)
            if labels and label and self.suites.lacks_match("label", f"^{re.escape(label.group(1))}$"):
                self.miss(f"no test labelled {label.group(1)}")

    def check_code(self, text):
        self.check_commands(text)
        self.check_presets(text)
        self.check_filters(text)
        for word in map(clean, text.split()):
            first = word.split("/")[0]
            if "/" in word and first not in ("", "build") and (self.top / first).exists():
                if not exists(self.top, word):
                    self.miss(f"no such path: {word}")
                elif "#" in word:
                    path, anchor = word.split("#", 1)
                    self.check_anchor(self.top / path, anchor, path)
            else:
                self.check_test(word)
                self.check_page_name(word)

    def check_packages(self, command):
        installed = re.search(r"\bapt-get\s+install\s+([^|;&]*)", command)
        # A .deb file is not the packages a contributor installs.
        if not installed or "/" in installed.group(1):
            return
        words = installed.group(1).split()
        packages = [word for word in words if not word.startswith("-")]
        if not packages:
            return
        if sorted(packages) != sorted(self.packages):
            lacking = " ".join(sorted(set(self.packages) - set(packages))) or "nothing"
            more = " ".join(sorted(set(packages) - set(self.packages))) or "nothing"
            self.miss(f"apt-get install is not TEST_PACKAGES: it lacks {lacking}, and has {more} more")
        if "--no-upgrade" not in words:
            self.miss("apt-get install without --no-upgrade upgrades what is installed")

    def check_filters(self, text):
        """-R and -L of ctest and of the test command, and code that starts
        with either."""
        for command in re.split(r"&&|\|\||;|\|(?![^'\"]*['\"])", text):
            words = command.split()
            if not re.search(r"(^|\s)(ctest|(\./)?tools/test\.sh)\s", command) and words[:1] not in (["-R"], ["-L"]):
                continue
            for flag, pattern in zip(words, words[1:]):
                kind = FILTERS.get(flag)
                pattern = pattern.strip("'\"")
                # A test's whole name is checked as one.
                if kind == "name" and self.test_name(pattern):
                    continue
                if kind and self.suites.lacks_match(kind, pattern):
                    self.miss(f"no test {'named' if kind == 'name' else 'labelled'} {pattern}")

    def check_anchor(self, page, anchor, named, link=""):
        if page.suffix == ".md" and page.is_file() and anchor not in anchors(page):
            self.miss(f"no heading #{anchor} in {named}{link}")

    def check_presets(self, text):
        for command in re.split(r"&&|\|\||;|\|", text):
            if re.search(r"\bctest\b", command):
                kind = "test"
            elif re.search(r"\bcmake\b.*--build", command):
                kind = "build"
            elif re.search(r"\bcmake\b", command):
                kind = "configure"
            else:
                continue
            for name in re.findall(r"--preset[= ]+(\S+)", command):
                if name not in self.presets[kind]:
                    self.miss(f"no {kind} preset {name}")

    def check_commands(self, text):
        command = None
        for word in text.split():
            if word in COMMAND_END or ">" in word:
                command = None
            elif re.match(r"(\./)?tools/", word):
                command = self.top / word.removeprefix("./")
                command = command if command.is_file() else None
            elif re.match(r"\[?-", word) and command:
                flag = word.lstrip("[").split("]")[0].split("=")[0]
                if not handles(command, flag):
                    self.miss(f"{command.relative_to(self.top)} does not handle {flag}")

    def test_name(self, word):
        """The suite, name and .suffix of a word taken for a test's name."""
        match = TEST_NAME.fullmatch(word)
        if not match:
            return None
        suite, name, _ = match.groups()
        if suite not in self.suites.suites and not suite.endswith(("Test", "Tests")) and not name[0].isupper():
            return None
        return match.groups()

    def check_test(self, word):
        parts = self.test_name(word)
        if not parts:
            return
        suite, name, suffix = parts
        if self.suites.lacks_test(suite, name, suffix):
            self.miss(f"no test suite {suite}" if name == "*" else f"no test {word}")

    def check_page_name(self, word):
        word = word.split("#")[0]
        if re.fullmatch(r"[\w.-]+\.md", word) and not (
                (self.top / self.page.parent / word).exists() or (self.top / word).exists()):
            self.miss(f"no such page: {word}")

    def check_prose(self, prose):
        for after, before in re.findall(r"[Pp]resets? `([^`]+)`|`([^`]+)` presets?\b", prose):
            name = after or before
            if not any(name in names for names in self.presets.values()):
                self.miss(f"no preset {name}")
        prose = SPAN.sub(" ", prose)
        for inline, reference in LINK.findall(prose):
            target, anchor = (inline or reference).partition("#")[::2]
            # An address (https:, mailto:).
            if re.match(r"[a-z]+:", target):
                continue
            if target and not (self.top / self.page.parent / target).exists():
                self.miss(f"no such path: {target} (a link)")
            elif anchor:
                # An anchor alone is one of the page's own.
                self.check_anchor(self.top / self.page.parent / target if target else self.top / self.page,
                                  anchor, target or self.page, " (a link)")
        for word in LINK.sub("]", prose).split():
            self.check_page_name(clean(word))


def main():
    parser = argparse.ArgumentParser(description="Checks that every name the docs show exists.")
    parser.add_argument("tree", nargs="?", type=Path, default=Path(__file__).resolve().parents[2])
    parser.add_argument("--ctest", default="ctest", help="the ctest command")
    parser.add_argument("--tests", type=Path, help="the Linux test build (TREE/build/test)")
    parser.add_argument("--windows-tests", type=Path, help="the Windows test build, when there is one")
    arguments = parser.parse_args()
    top = arguments.tree.resolve()
    pages = [page for page in [top / "README.md", top / "CONTRIBUTING.md"] if page.is_file()]
    pages += sorted((top / "docs").glob("*.md"))
    if not pages:
        sys.exit(f"No pages in {top}")
    folders = [arguments.tests or top / "build/test"] + ([arguments.windows_tests] if arguments.windows_tests else [])
    suites = Suites(arguments.ctest, folders, arguments.windows_tests is not None)
    check = Check(top, suites)
    for page in pages:
        check.read(page)
    for miss in check.misses:
        print(miss)
    if check.misses:
        sys.exit(f"{len(check.misses)} names in the docs do not exist")
    print(f"Docs: every name in {len(pages)} pages exists")
    if suites.unchecked:
        print("Not checked without the Windows test build (tools/test.sh makes it):", *sorted(suites.unchecked))


if __name__ == "__main__":
    main()
