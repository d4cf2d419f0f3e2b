# Shared by the commands that fetch from Debian: which of this machine's apt
# sources are Debian's own archive.

# Prints the address of the archive that apt, having read its signed release
# file, knows as Origin "Debian" with the label given: "Debian" for the
# releases, "Debian-Security" for their security fixes. apt reads the sources
# in every form and honours APT_CONFIG. Prints nothing when apt has not read
# the archives yet (no apt-get update since the lists were emptied).
debian_archive_uri() {
  apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk -F'|' -v label="$1" '$1 == "Debian" && $2 == label { print $3; exit }'
}

# As debian_archive_uri, but fails, saying why, when apt knows no such archive.
require_debian_archive_uri() {
  local uri
  uri=$(debian_archive_uri "$1")
  if [ -z "$uri" ]; then
    echo "apt knows no Debian archive labelled \"$1\" among this machine's sources;" \
      "run apt-get update if the Debian archive is listed there" >&2
    return 1
  fi
  echo "$uri"
}

# The sources list of a fresh root of the Debian release given: the release
# and its updates from this machine's Debian archive, and its security fixes
# from Debian's security archive when the machine lists one.
debian_sources_list() {
  local archive security
  archive=$(require_debian_archive_uri Debian) || return 1
  security=$(debian_archive_uri Debian-Security)
  echo "deb $archive $1 main"
  echo "deb $archive $1-updates main"
  [ -z "$security" ] || echo "deb $security $1-security main"
}
