#!/usr/bin/env bash
# The docs check, on a small tree of its own, with build folders that CTest
# reads as it reads configured builds: pages that name only what exists
# pass; a page with one name that does not exist fails the check, which names
# the page, the line and what is missing.
source "$(dirname "$0")/fakes.sh"
fixture=$scratch/tree
mkdir -p "$fixture/tools/lib" "$fixture/tests" "$fixture/docs" "$fixture/build/good" "$fixture/build/linux" \
  "$fixture/build/windows"
cat >"$fixture/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
option(WIRE_ORBIT_GOOD "a setting" OFF)
CMAKE
# suite FOLDER NAME=LABEL...: the build folder's tests, each with its label.
suite() {
  local folder=$fixture/build/$1 test
  shift
  : >"$folder/CTestTestfile.cmake"
  for test in "$@"; do
    printf 'add_test(%s "true")\nset_tests_properties(%s PROPERTIES LABELS "%s")\n' \
      "${test%%=*}" "${test%%=*}" "${test#*=}" >>"$folder/CTestTestfile.cmake"
  done
}
suite linux GoodTest.Works=unit GoodTest.Works.softpipe=display OtherSuite.Runs=unit Tools.one=tools \
  LeakCheck.SurvivesIt=unit
suite windows Harness.Crash=windows geometry_tests=windows
cat >"$fixture/CMakePresets.json" <<'JSON'
{
  "version": 3,
  "configurePresets": [{"name": "good", "binaryDir": "${sourceDir}/build/good"},
                       {"name": "only", "binaryDir": "${sourceDir}/build/only"}],
  "buildPresets": [{"name": "good", "configurePreset": "good"}],
  "testPresets": [{"name": "good", "configurePreset": "good"}]
}
JSON
cat >"$fixture/tools/cmd.sh" <<'SCRIPT'
source "$root/tools/lib/extra.sh"
# --commented) is no handling
case $1 in
  --own) ;;
esac
echo "usage: cmd.sh [--own] [--printed]"
SCRIPT
echo '[ "$1" = --shared ]' >"$fixture/tools/lib/extra.sh"
printf 'TEST_PACKAGES=(cmake xvfb\n  # the docs check\n  python3)\n' >"$fixture/tools/lib/common.sh"
echo 'ctest "$@"' | tee "$fixture/tools/pass.sh" >"$fixture/tools/test.sh"
printf 'run() {\n  ctest "$@"\n}\nrun\n' >"$fixture/tools/inner.sh"
# A case in a source that no test program of the builds holds.
echo 'TEST(GoodTest, OnlyInTheSource) {}' >"$fixture/tests/a_test.cpp"
printf '# Page\n\nThis is `page.md`; back to README.md, or [the top](../README.md#fixture).\n' >"$fixture/docs/page.md"
echo 'See [the command](tools/cmd.sh).' >"$fixture/CONTRIBUTING.md"
cat >"$fixture/README.md" <<'PAGE'
# Fixture

Run `tools/cmd.sh --own`, `sudo tools/cmd.sh [--shared]` or
`tools/pass.sh -R x`; see [it](tools/cmd.sh "the command"), [top](#fixture),
[more][page], [times](#times-of-single-commands-and-more), [again](README.md#fixture)
and [the web](https://example.org/a/b). The preset `good` and
the `only` preset; `WIRE_ORBIT_GOOD`. Tests `GoodTest.Works`, `GoodTest.*`,
`OtherSuite.Runs`, `GoodTest.Works.softpipe`, `LeakCheck.SurvivesIt`, `Harness.Crash`
and `Tools.one`, named `<Suite>.<Name>`; `tools/lib/<name>.sh`,
`tools/…`, `tests/a_test.cpp:2`, `docs/page.md#page`; outputs in `build/good/anything`; elsewhere
`/usr/share/x`, `share/doc/x`, `wire-orbit.exe`. CONTRIBUTING.md is `CONTRIBUTING.md`.
`-L unit` runs what opens no window; `Make.file` is no test.

    apt-get install --no-upgrade python3 cmake \
      xvfb
    sudo apt-get install ./build/good/fixture.deb
    cmake --preset good && cmake --build --preset good
    ctest --preset good -R "GoodTest.Works" | tail
    ctest --preset good -L 'display|tools' -R '\.softpipe$|one'

```
tools/cmd.sh --own > build/log
```

## Times of single commands, and more

| Label | What |
|---|---|
| `windows` | The Windows suite |

[page]: docs/page.md
PAGE

# The check of the fixture's pages against its Linux build, and the Windows
# build that windows names.
windows=(--windows-tests "$fixture/build/windows")
run_check() {
  "$repository/tests/tools/check_docs.py" "$fixture" --tests "$fixture/build/linux" "${windows[@]}" \
    >"$scratch/out" 2>"$scratch/err"
}

check "pages that name only what exists pass" run_check
check "and it says how many pages it read" grep -qx 'Docs: every name in 3 pages exists' "$scratch/out"
cat "$scratch/out" "$scratch/err"

# A page in docs/ (\n starts a new line) | the line of the miss | the miss.
# drifts PAGE LINE MISS: that page fails the check, with that miss alone.
drifts() {
  printf '%b\n' "$1" >"$fixture/docs/drift.md"
  run_check && status=0 || status=$?
  check "$1: fails the check" [ "$status" -eq 1 ]
  check "$1: is named as docs/drift.md:$2: $3, alone" [ "$(cat "$scratch/out")" = "docs/drift.md:$2: $3" ]
}
while IFS='|' read -r page line miss; do
  drifts "$page" "$line" "$miss"
done <<'CASES'
Run `tools/gone.sh`.|1|no such path: tools/gone.sh
`tools/<name>.gone`|1|no such path: tools/<name>.gone
See `docs/gone.md#part`.|1|no such path: docs/gone.md#part
Text\n\n    tools/cmd.sh --own ./docs/gone.md|3|no such path: docs/gone.md
```\nmake -C tools/gone\n```|2|no such path: tools/gone
A [link](gone.md#part).|1|no such path: gone.md (a link)
A [link](tools/cmd.sh) from docs/.|1|no such path: tools/cmd.sh (a link)
[reference]: ../gone.md|1|no such path: ../gone.md (a link)
`CONTRIBUTNG.md`|1|no such page: CONTRIBUTNG.md
More in CONTRIBUTNG.md, on the habits.|1|no such page: CONTRIBUTNG.md
`tools/cmd.sh --gone`|1|tools/cmd.sh does not handle --gone
`tools/cmd.sh [--commented NAME]`|1|tools/cmd.sh does not handle --commented
`tools/cmd.sh --printed=x`|1|tools/cmd.sh does not handle --printed
`tools/inner.sh -R x`|1|tools/inner.sh does not handle -R
`cmake --preset bad`|1|no configure preset bad
`cmake --build build/good --preset=only`|1|no build preset only
`cmake --preset good && ctest --preset only`|1|no test preset only
The preset `bad` is gone.|1|no preset bad
The `bad` presets are gone.|1|no preset bad
Set `WIRE_ORBIT_BAD=1`.|1|no option or variable WIRE_ORBIT_BAD
`ctest -R GoodTest.Gone`|1|no test GoodTest.Gone
`GoodTest.Gone.wine`|1|no test GoodTest.Gone.wine
`GoodTest.Works.wine`|1|no test GoodTest.Works.wine
`OtherSuite.Gone`|1|no test OtherSuite.Gone
`Tools.two`|1|no test Tools.two
`LeakCheck.SurvivesThat`|1|no test LeakCheck.SurvivesThat
`Leaks.SurvivesIt`|1|no test Leaks.SurvivesIt
`Harness.Hangs`|1|no test Harness.Hangs
`GoodTest.OnlyInTheSource`|1|no test GoodTest.OnlyInTheSource
`GoneTest.*`|1|no test suite GoneTest
`ctest --preset good -L drawng -j2`|1|no test labelled drawng
`-L drawng` runs the drawing tests.|1|no test labelled drawng
`tools/test.sh -R 'Polygn.*'`|1|no test named Polygn.*
A [link](../README.md#gone).|1|no heading #gone in ../README.md (a link)
[Here](#gone), [there](page.md#page).|1|no heading #gone in docs/drift.md (a link)
# Drift\nSee [times](../README.md#times-of-single-commands).|2|no heading #times-of-single-commands in ../README.md (a link)
See `docs/page.md#part`.|1|no heading #part in docs/page.md
`apt-get install --no-upgrade cmake xvfb`|1|apt-get install is not TEST_PACKAGES: it lacks python3, and has nothing more
Run `sudo apt-get install cmake xvfb python3`.|1|apt-get install without --no-upgrade upgrades what is installed
Text\n\n    apt-get install --no-upgrade cmake \\\n      xvfb python3 git|4|apt-get install is not TEST_PACKAGES: it lacks nothing, and has git more
CASES
drifts '| Label | What |\n|---|---|\n| `unit` | x |\n| `drawng` | y |' 4 "no test labelled drawng"
drifts '`ctest -R "GoodTest.Gone|Polygn"`' 1 "no test named GoodTest.Gone|Polygn"

# Without the Windows build, what may be its own is left out, and listed;
# what the Linux build lacks is still a miss.
windows=()
printf '%s\n' '`Harness.Hangs`, `GoodTest.Works.wine`, `GoneTest.*` and `ctest -L wine`.' >"$fixture/docs/drift.md"
run_check
check "without the Windows build, names it may hold pass" [ "$(head -n 1 "$scratch/out")" = "Docs: every name in 4 pages exists" ]
check "and are listed as not checked" grep -qxF "Not checked without the Windows test build (tools/test.sh makes it):\
 -L ^windows$ -L wine GoneTest.* GoodTest.Works.wine Harness.Crash Harness.Hangs" "$scratch/out"
echo '`GoodTest.Gone`, `LeakCheck.SurvivesThat`' >"$fixture/docs/drift.md"
run_check && status=0 || status=$?
check "without the Windows build, a test of the Linux suites' is still checked" [ "$status" -eq 1 ]
check "and both misses named" [ "$(grep -c '^docs/drift.md:1: no test' "$scratch/out")" -eq 2 ]

rm "$fixture/docs/drift.md"

# What the check reads must be there: it fails rather than pass names it
# cannot tell from others.
# fails_saying ERROR: the check fails, and its error begins with ERROR.
fails_saying() {
  run_check && status=0 || status=$?
  check "$1: fails the check" [ "$status" -eq 1 ]
  check "$1: is what it says" grep -q "^$1" "$scratch/err"
}
echo '{"version": 3, "configurePresets": [' >"$fixture/CMakePresets.json"
fails_saying "Cannot read the presets"
echo '{"version": 3}' >"$fixture/CMakePresets.json"
echo 'OTHER_PACKAGES=(cmake)' >"$fixture/tools/lib/common.sh"
fails_saying "No TEST_PACKAGES in $fixture/tools/lib/common.sh"
echo 'TEST_PACKAGES=(xvfb)' >>"$fixture/tools/lib/common.sh"
suite linux
fails_saying "No tests in $fixture/build/linux"
rm "$fixture/README.md" "$fixture/CONTRIBUTING.md" "$fixture/docs/page.md"
fails_saying "No pages"
finish
