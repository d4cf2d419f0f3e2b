#!/usr/bin/env bash
# The one list of packages that CI installs before its parts start,
# PROJECT_PACKAGES, is what the commands install: every package that a call
# of ensure_packages in tools/ names, with the lists of tools/lib, and
# nothing else.
source "$(dirname "$0")/fakes.sh"
root=$repository
# The builder's library needs a user to build as; any will do for its lists.
WIRE_ORBIT_BUILD_USER=root
for library in "$repository"/tools/lib/*.sh; do
  source "$library"
done

# Each call's arguments, its continued lines joined, as the shell reads them.
named=$(
  for command in "$repository"/tools/*.sh "$repository"/tools/lib/*.sh; do
    sed -e ':joined' -e '/\\$/{N;s/\\\n//;b joined}' "$command" |
      sed -n 's/^[[:space:]]*ensure_packages[[:space:]]\+//p' |
      while read -r arguments; do
        # A list this test does not know (a variable of the command's own)
        # fails the test rather than naming nothing, as an unset array would.
        for list in $(grep -o '\${[A-Za-z_0-9]*\[@\]}' <<<"$arguments" | tr -d '${}[@]'); do
          declare -p "$list" >/dev/null 2>&1 || echo "unknown: $list"
        done
        eval "printf '%s\n' $arguments"
      done
  done | sort -u
)
listed=$(printf '%s\n' "${PROJECT_PACKAGES[@]}" | sort -u)

unknown=$(grep '^unknown: ' <<<"$named" || true)
check "every call names its packages in lists of tools/lib${unknown:+; these do not: }$(sed 's/^unknown: //' <<<"$unknown" | tr '\n' ' ')" [ -z "$unknown" ]
named=$(grep -v '^unknown: ' <<<"$named")
check "the calls are found: xvfb, which the test command installs, is among them" grep -qx xvfb <<<"$named"
unlisted=$(comm -23 <(echo "$named") <(echo "$listed"))
check "every package a command installs is in PROJECT_PACKAGES${unlisted:+; these are not: }$(echo $unlisted)" \
  [ -z "$unlisted" ]
unused=$(comm -13 <(echo "$named") <(echo "$listed"))
check "every package in PROJECT_PACKAGES is one a command installs${unused:+; these are not: }$(echo $unused)" \
  [ -z "$unused" ]
finish
