#!/usr/bin/env bash
# Installs SBUILD_PACKAGES and makes, once, the user that the package's
# builds and tests run as (orbit-ci unless named), with the subordinate ids
# 100000-165535 for the roots' users. Run as root.
#
# Usage: tools/ci_user.sh [USER]
set -eu
source "$(dirname "$0")/lib/common.sh"
user=${1:-orbit-ci}
range=100000:65536
if [ "$(id -u)" -ne 0 ]; then
  echo "Run this as root" >&2
  exit 1
fi
ensure_packages "${SBUILD_PACKAGES[@]}"
# mmdebstrap, sbuild and autopkgtest take the first range listed, which
# useradd would otherwise choose.
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash -K SUB_UID_COUNT=0 -K SUB_GID_COUNT=0 "$user"
for file in /etc/subuid /etc/subgid; do
  first=$(awk -F: -v user="$user" '$1 == user { print $2 ":" $3; exit }' "$file" 2>/dev/null || true)
  if [ -z "$first" ]; then
    touch "$file"
    usermod "--add-sub${file#/etc/sub}s" "100000-165535" "$user"
  elif [ "$first" != "$range" ]; then
    echo "$file gives $user the range $first first, not $range: remove it, then run this again" >&2
    exit 1
  fi
done
echo "$user: $(getent passwd "$user" | cut -d: -f6), subordinate ids $range"
