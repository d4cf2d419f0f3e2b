#!/usr/bin/env bash
# ensure_packages installs what is missing without ever waiting for an
# answer: as root and through sudo, which resets the environment as it does
# by default, apt-get runs with debconf's noninteractive front end. The fake
# apt-get asks a question, as a package's debconf script would, whenever
# another front end is in force; standard input stays open and silent, so a
# question that reaches it hangs until the time limit.
source "$(dirname "$0")/fakes.sh"

fake dpkg-query 'exit 1'
fake sudo 'exec env -i PATH="$PATH" "$@"'
fake apt-get '
if [ "$1" = install ] || [[ " $* " == *" install "* ]]; then
  echo "${DEBIAN_FRONTEND:-unset}" >>"'"$scratch"'/front-ends"
  if [ "${DEBIAN_FRONTEND:-}" != noninteractive ]; then
    read -r -p "Configure the package? " answer
  fi
fi
exit 0'

# Standard input that is open and silent: this test holds its write end.
mkfifo "$scratch/silence"
exec 9<>"$scratch/silence"

for uid in 0 1000; do
  fake id "[ \"\$1\" = -u ] && echo $uid"
  rm -f "$scratch/front-ends"
  check "as user $uid, the install ends without an answer" \
    timeout 20 bash -c 'source "$1/tools/lib/common.sh"; ensure_packages some-package >/dev/null' - "$repository" \
    <"$scratch/silence"
  check "as user $uid, apt-get installs with the noninteractive front end" \
    grep -qx noninteractive "$scratch/front-ends"
done
finish
