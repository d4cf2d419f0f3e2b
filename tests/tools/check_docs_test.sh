#!/usr/bin/env bash
# The docs check, on a small tree of its own: pages that name only what exists
# pass; a page with one name that does not exist fails the check, which names
# the page, the line and what is missing.
source "$(dirname "$0")/fakes.sh"
fixture=$scratch/tree
mkdir -p "$fixture/tools/lib" "$fixture/tests" "$fixture/docs" "$fixture/build/good"
cat >"$fixture/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
option(WIRE_ORBIT_GOOD "a setting" OFF)
foreach(name one)
  add_test(NAME Tools.${name} COMMAND true)
endforeach()
CMAKE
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
echo 'ctest "$@"' >"$fixture/tools/pass.sh"
printf 'run() {\n  ctest "$@"\n}\nrun\n' >"$fixture/tools/inner.sh"
printf 'TEST(GoodTest,\n     Works) {}\nTEST_F(OtherSuite, Runs) {}\n' >"$fixture/tests/a_test.cpp"
echo 'This is `page.md`; back to README.md, or [the top](../README.md#fixture).' >"$fixture/docs/page.md"
echo 'See [the command](tools/cmd.sh).' >"$fixture/CONTRIBUTING.md"
cat >"$fixture/README.md" <<'PAGE'
# Fixture

Run `tools/cmd.sh --own`, `sudo tools/cmd.sh [--shared]` or
`tools/pass.sh -R x`; see [it](tools/cmd.sh "the command"), [top](#fixture),
[more][page] and [the web](https://example.org/a/b). The preset `good` and
the `only` preset; `WIRE_ORBIT_GOOD`. Tests `GoodTest.Works`, `GoodTest.*`,
`OtherSuite.Runs`, `GoodTest.Works.softpipe` and `Tools.one`; `tools/lib/<name>.sh`,
`tools/…`, `tests/a_test.cpp:2`; outputs in `build/good/anything`; elsewhere
`/usr/share/x`, `share/doc/x`, `wire-orbit.exe`. CONTRIBUTING.md is `CONTRIBUTING.md`.

    cmake --preset good && cmake --build --preset good
    ctest --preset good -R "GoodTest.Works" | tail

```
tools/cmd.sh --own > build/log
```

[page]: docs/page.md
PAGE

run_check() {
  "$repository/tests/tools/check_docs.py" "$fixture" >"$scratch/out" 2>"$scratch/err"
}

check "pages that name only what exists pass" run_check
check "and it says how many pages it read" grep -qx 'Docs: every name in 3 pages exists' "$scratch/out"
cat "$scratch/out" "$scratch/err"

# A page in docs/ (\n starts a new line) | the line of the miss | the miss.
while IFS='|' read -r page line miss; do
  printf '%b\n' "$page" >"$fixture/docs/drift.md"
  run_check && status=0 || status=$?
  check "$page: fails the check" [ "$status" -eq 1 ]
  check "$page: is named as docs/drift.md:$line: $miss, alone" \
    [ "$(cat "$scratch/out")" = "docs/drift.md:$line: $miss" ]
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
`GoodTest.Gone.wine`|1|no test GoodTest.Gone
`OtherSuite.Gone`|1|no test OtherSuite.Gone
`Tools.two`|1|no test Tools.two
`GoneTest.*`|1|no test suite GoneTest
CASES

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
rm "$fixture/tests/a_test.cpp" "$fixture/CMakeLists.txt"
fails_saying "No tests"
rm "$fixture/README.md" "$fixture/CONTRIBUTING.md" "$fixture/docs/page.md"
fails_saying "No pages"
finish
