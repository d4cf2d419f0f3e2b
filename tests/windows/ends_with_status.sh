#!/bin/sh
# ends_with_status.sh STATUS COMMAND...: runs the command and passes only
# when it ends with that status; any other failure, such as a deadline's,
# fails.
expected=$1
shift
"$@"
status=$?
if [ "$status" != "$expected" ]; then
  echo "$(basename "$0"): expected status $expected, got $status" >&2
  exit 1
fi
