#!/usr/bin/env bash
# The docs check, on a small tree of its own: a page that names only what
# exists passes; each kind of name that does not exist fails the check,
# named with its page and line.
source "$(dirname "$0")/fakes.sh"
fixture=$scratch/tree
mkdir -p "$fixture/tools/lib" "$fixture/tests" "$fixture/docs"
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
  "configurePresets": [{"name": "good", "binaryDir": "${sourceDir}/build/good"}],
  "buildPresets": [{"name": "good", "configurePreset": "good"}],
  "testPresets": [{"name": "good", "configurePreset": "good", "filter": {"include": {"name": "odd"}}}]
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
echo 'See [the command](../tools/cmd.sh).' >"$fixture/docs/page.md"

good_page='# Fixture

Run `tools/cmd.sh --own`, `sudo tools/cmd.sh [--shared]` or
`tools/pass.sh -R x`; see [it](tools/cmd.sh "the command"), [top](#fixture)
and [the web](https://example.org/a/b). The presets `good` (all kinds) and
the `good` preset; `WIRE_ORBIT_GOOD`. Tests `GoodTest.Works`, `GoodTest.*`,
`OtherSuite.Runs` and `Tools.one`; `tools/lib/<name>.sh`, `tools/…`;
outputs in `build/good/anything`; elsewhere `/usr/share/x`, `share/doc/x`.

    cmake --preset good && cmake --build --preset good
    ctest --preset good -R "GoodTest.Works" | tail

```
tools/cmd.sh --own > build/log
```
'
printf '%s' "$good_page" >"$fixture/README.md"
bash "$repository/tests/tools/check_docs.sh" "$fixture" >"$scratch/out" 2>&1 && status=0 || status=$?
check "a tree whose docs name only what exists passes" [ "$status" -eq 0 ]
check "and says how many pages it read" grep -qx 'Docs: every name in 2 pages exists' "$scratch/out"
cat "$scratch/out"

# Lines added at the end of README.md, all at once (\n starts a new line) |
# the added line the miss is on | the miss that must be named there.
printf '%s\n' "$good_page" >"$fixture/README.md"
line=$(($(wc -l <"$fixture/README.md") + 1))
expected=()
while IFS='|' read -r added offset miss; do
  printf '%b\n' "$added" >>"$fixture/README.md"
  expected+=("README.md:$((line + offset - 1)): $miss")
  line=$(($(wc -l <"$fixture/README.md") + 1))
done <<'CASES'
`tools/gone.sh`|1|no such path: tools/gone.sh
A link in code is code: `[x](tools/gone.md) tools/gone.md`.|1|no such path: tools/gone.md
`tests/a_test.cpp:12` and `docs/gone.md#part`|1|no such path: docs/gone.md#part
A [link](docs/gone.md#part).|1|no such path: docs/gone.md (a link)
\n    tools/cmd.sh --own ./docs/gone.md|2|no such path: docs/gone.md
\n```\nmake -C tools/gone\n```|3|no such path: tools/gone
`tools/cmd.sh --gone`|1|tools/cmd.sh does not handle --gone
`tools/cmd.sh --commented`|1|tools/cmd.sh does not handle --commented
`tools/cmd.sh --printed`|1|tools/cmd.sh does not handle --printed
`tools/inner.sh -R x`|1|tools/inner.sh does not handle -R
`cmake --preset bad`|1|no configure preset bad
`cmake --build build/good --preset=bad`|1|no build preset bad
`ctest --preset bad`|1|no test preset bad
The preset `bad` is gone.|1|no preset bad
The `good` and\n`bad` presets.|1|no preset bad
The `odd` presets name a filter, not a preset.|1|no preset odd
`WIRE_ORBIT_BAD` is not set anywhere.|1|no option or variable WIRE_ORBIT_BAD
`GoodTest.Gone`|1|no test GoodTest.Gone
`OtherSuite.Gone`|1|no test OtherSuite.Gone
`Tools.two`|1|no test Tools.two
`GoneTest.*`|1|no test suite GoneTest
`tools/*.gone`|1|no such path: tools/*.gone
`GoodTest.Works.softpipe`|1|no test suffix .softpipe (in GoodTest.Works.softpipe)
CASES
bash "$repository/tests/tools/check_docs.sh" "$fixture" >"$scratch/out" 2>&1 && status=0 || status=$?
check "names that do not exist fail the check" [ "$status" -ne 0 ]
for miss in "${expected[@]}"; do
  check "it names $miss" grep -qxF "$miss" "$scratch/out"
done
check "and nothing else" [ "$(grep -c '^README.md:' "$scratch/out")" -eq ${#expected[@]} ]

# The pages besides README.md: CONTRIBUTING.md, and those in docs/, whose
# links are read from docs/.
printf '%s' "$good_page" >"$fixture/README.md"
echo '`tools/gone.sh`' >"$fixture/CONTRIBUTING.md"
echo 'See [the command](tools/cmd.sh).' >"$fixture/docs/page.md"
bash "$repository/tests/tools/check_docs.sh" "$fixture" >"$scratch/out" 2>&1
check "CONTRIBUTING.md is read" grep -qxF "CONTRIBUTING.md:1: no such path: tools/gone.sh" "$scratch/out"
check "a page's links are read from its folder" \
  grep -qxF "docs/page.md:1: no such path: tools/cmd.sh (a link)" "$scratch/out"

rm "$fixture/CONTRIBUTING.md"
echo '{"version": 3, "configurePresets": [' >"$fixture/CMakePresets.json"
bash "$repository/tests/tools/check_docs.sh" "$fixture" >"$scratch/out" 2>&1 && status=0 || status=$?
check "presets CMake cannot read fail the check" [ "$status" -ne 0 ]
finish
