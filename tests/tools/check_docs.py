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
- A link's target, from the page's folder. Web addresses and #anchors are
  left out.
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
- A word of code Suite.Name or Suite.*, whose suite the tests use or ends in
  Test: a GoogleTest case, or the NAME of an add_test. A .suffix after it, as
  CTest adds for a second run, is left out.
"""
import argparse
import json
import os
import re
import sys
from glob import glob
from pathlib import Path

SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\]\(([^)\s]+)|^\[[^\]]+\]:\s*(\S+)")
WORD_EDGES = re.compile(r"^[\[(\"']+|[\])\"',.;:]+$")
VARIABLE = re.compile(r"WIRE_ORBIT_[A-Z0-9][A-Z0-9_]*")
TEST_NAME = re.compile(r"([A-Z]\w*)\.(\w+|\*)(\.[a-z]+)?")
COMMAND_END = {"|", "||", "&&", ";", ")"}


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


def declared_tests(sources):
    """GoogleTest's Suite.Name, and the names of add_test, foreach loops expanded."""
    tests = {f"{suite}.{name}" for suite, name in
             re.findall(r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,\s*(\w+)", sources["cpp"])}
    cmake = sources["cmake"]
    for variable, items, body in re.findall(r"foreach\((\w+)([^)]*)\)(.*?)endforeach", cmake, re.S):
        cmake += "".join(body.replace(f"${{{variable}}}", item) for item in items.split()
                         if item not in ("IN", "ITEMS"))
    tests.update(re.findall(r"add_test\(\s*NAME\s+([^\s)$]+)[\s)]", cmake))
    return tests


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
    """The names of the configure, build and test presets."""
    try:
        with open(top / "CMakePresets.json") as file:
            presets = json.load(file)
        return {kind: {preset["name"] for preset in presets.get(f"{kind}Presets", [])}
                for kind in ("configure", "build", "test")}
    except (OSError, ValueError) as error:
        sys.exit(f"Cannot read the presets of {top}: {error}")


class Check:
    def __init__(self, top):
        self.top = top
        self.presets = read_presets(top)
        sources = read_sources(top)
        self.variables = declared_variables(sources)
        self.tests = declared_tests(sources)
        self.suites = {name.split(".")[0] for name in self.tests}
        self.misses = []

    def miss(self, text):
        self.misses.append(f"{self.page}:{self.line}: {text}")

    def read(self, page):
        self.page = page.relative_to(self.top)
        for self.line, line, code, prose in page_lines(page):
            for name in VARIABLE.findall(line):
                if name not in self.variables:
                    self.miss(f"no option or variable {name}")
            for text in code:
                self.check_code(text)
            self.check_prose(prose)

    def check_code(self, text):
        self.check_commands(text)
        self.check_presets(text)
        for word in map(clean, text.split()):
            first = word.split("/")[0]
            if "/" in word and first not in ("", "build") and (self.top / first).exists():
                if not exists(self.top, word):
                    self.miss(f"no such path: {word}")
            else:
                self.check_test(word)
                self.check_page_name(word)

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

    def check_test(self, word):
        match = TEST_NAME.fullmatch(word)
        if not match:
            return
        suite, name, _ = match.groups()
        if suite not in self.suites and not suite.endswith(("Test", "Tests")):
            return
        if name == "*":
            if suite not in self.suites:
                self.miss(f"no test suite {suite}")
        elif f"{suite}.{name}" not in self.tests:
            self.miss(f"no test {suite}.{name}")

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
            target = (inline or reference).split("#")[0]
            # An anchor of the page itself, or an address (https:, mailto:).
            if not target or re.match(r"[a-z]+:", target):
                continue
            if not (self.top / self.page.parent / target).exists():
                self.miss(f"no such path: {target} (a link)")
        for word in LINK.sub("]", prose).split():
            self.check_page_name(clean(word))


def main():
    parser = argparse.ArgumentParser(description="Checks that every name the docs show exists.")
    parser.add_argument("tree", nargs="?", type=Path, default=Path(__file__).resolve().parents[2])
    top = parser.parse_args().tree.resolve()
    pages = [page for page in [top / "README.md", top / "CONTRIBUTING.md"] if page.is_file()]
    pages += sorted((top / "docs").glob("*.md"))
    check = Check(top)
    if not pages:
        sys.exit(f"No pages in {top}")
    if not check.tests:
        sys.exit(f"No tests in {top}")
    for page in pages:
        check.read(page)
    for miss in check.misses:
        print(miss)
    if check.misses:
        sys.exit(f"{len(check.misses)} names in the docs do not exist")
    print(f"Docs: every name in {len(pages)} pages exists")


if __name__ == "__main__":
    main()
