#!/usr/bin/env bash
# Runs `appstreamcli validate` or `validate-tree` with every check, pedantic
# ones included, and prints what it finds for the caller to judge.
# The metadata follows AppStream 1.0, which names the developer in a
# <developer> tag; Debian 12's validator (0.16) predates the tag and hints
# that it is unknown, while the older <developer_name> that it knows is
# hinted as deprecated by 1.0. That one hint of the older validator is
# dropped; any other finding is printed as it comes.
# Usage: appstream_validate.sh validate|validate-tree PATH
set -uo pipefail
output=$(appstreamcli "$1" --no-net --pedantic "$2" 2>&1)
status=$?
if appstreamcli --version | grep -q '^AppStream version: 0\.'; then
  output=$(printf '%s\n' "$output" | grep -v -E '^ *I: [^ ]+: unknown-tag developer$')
fi
printf '%s\n' "$output"
exit "$status"
