#!/usr/bin/env bash
# The fresh Debian roots are made from the Debian archive of the machine's apt
# sources and list nothing else, whatever third-party repositories the machine
# has for the same suite, in whichever form and order.
source "$(dirname "$0")/fakes.sh"
source "$repository/tools/lib/debian_archive.sh"

fake_apt_config
add_archive 00-elsewhere.list Example Example \
  <<<"deb [signed-by=/usr/share/keyrings/example.gpg] http://apt.example.com/debian bookworm main"
add_archive 10-debian.list Debian Debian <<<"deb http://mirror.example.org/debian bookworm main"
add_archive 20-debian-security.sources Debian Debian-Security <<SOURCES
Types: deb
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main
SOURCES
add_archive 30-more.sources Example Example <<SOURCES
Types: deb
URIs: http://other.example.com/repository
Suites: bookworm bookworm-security
Components: main contrib
SOURCES

check "the Debian archive is the one roots are made from" \
  [ "$(debian_archive_uri Debian)" = http://mirror.example.org/debian/ ]
expected="deb http://mirror.example.org/debian/ trixie main
deb http://mirror.example.org/debian/ trixie-updates main
deb http://security.example.org/debian-security/ trixie-security main"
check "a trixie root lists the Debian archives alone" [ "$(debian_sources_list trixie)" = "$expected" ]

# Without Debian's archive among the sources apt has read, no root is made.
rm "$apt_dir/sources.list.d/10-debian.list"
check "without the Debian archive there is no sources list" \
  bash -c 'source "$1/tools/lib/debian_archive.sh"; ! debian_sources_list trixie 2>/dev/null' - "$repository"
check "nor a mirror" [ -z "$(debian_archive_uri Debian)" ]
finish
