#!/usr/bin/env bash
# The test command leaves nothing running when it fails early: here wine
# cannot start, right after the X server has. Nothing it starts sees the
# caller's GoogleTest variables. A copy of the command runs in a
# scratch tree, so that nothing of the real tree's build or wine prefix is
# touched; every package counts as installed.
source "$(dirname "$0")/fakes.sh"
mkdir -p "$scratch/tree/tools/lib"
cp "$repository/tools/test.sh" "$scratch/tree/tools/"
cp "$repository"/tools/lib/*.sh "$scratch/tree/tools/lib/"

fake_all_installed
fake wine 'echo "$XVFB_PID" >"'"$scratch"'/xvfb-pid"; env | grep ^GTEST_ >"'"$scratch"'/googletest-variables"; mkdir "$WINEPREFIX"; echo "wine: no such thing"; exit 1'
fake wineserver 'echo "$WINEPREFIX" >>"'"$scratch"'/wineserver-stopped"'

env -u DISPLAY GTEST_FILTER=NoSuchTest GTEST_REPEAT=0 "$scratch/tree/tools/test.sh" >"$scratch/test.log" 2>&1 &&
  status=0 || status=$?
check "the test command fails when wine cannot start" [ "$status" -ne 0 ]
check "saying so, with wine's own words" grep -q "wine: no such thing" "$scratch/test.log"
check "wine was tried on the command's own X server" [ -s "$scratch/xvfb-pid" ]
check "with none of the caller's GoogleTest variables, which reach nothing the command starts" \
  bash -c '[ -e "$1" ] && [ ! -s "$1" ]' - "$scratch/googletest-variables"
xvfb=$(cat "$scratch/xvfb-pid" 2>/dev/null || true)
check "that X server is no longer running" bash -c '! kill -0 "$1" 2>/dev/null' - "${xvfb:-0}"
check "the wine prefix that was stopped is the scratch tree's own" \
  grep -qx "$scratch/tree/build/windows/wine" "$scratch/wineserver-stopped"
[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
finish
