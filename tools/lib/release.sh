# Shared by the commands that make what a user downloads (the source tarball,
# the Debian packages, the Windows zip): the release's version and the one
# time every file in them carries, so that anyone can make the same bytes
# again.

# What tools/check_reproducible.sh builds with besides the builds' own: reprotest,
# and what its variations need: faketime, disorderfs, sudo (to build as
# another user) and the locales it switches to.
REPRODUCIBILITY_PACKAGES=(reprotest diffoscope faketime disorderfs sudo locales-all)

# The changelog whose newest entry names the release and its date.
release_changelog="$root/debian/changelog"

# Prints the project's version as the changelog's newest entry gives it
# (1.0.0 of "wire-orbit (1.0.0-1) ..."); CMake stops when it is not the
# project's.
release_version() {
  local version
  version=$(sed -n '1s/^wire-orbit (\([^-)]*\)-[^)]*).*/\1/p' "$release_changelog")
  if [ -z "$version" ]; then
    echo "$release_changelog: the first line names no version" >&2
    return 1
  fi
  echo "$version"
}

# Exports SOURCE_DATE_EPOCH: the date of the changelog's newest entry, the
# release's own date, unless the environment sets it already. Compilers,
# the packages, the zip and the tarball all take their times from it.
export_source_date_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    if ! [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]]; then
      echo "SOURCE_DATE_EPOCH is not a count of seconds: $SOURCE_DATE_EPOCH" >&2
      return 1
    fi
    export SOURCE_DATE_EPOCH
    return 0
  fi
  local trailer date
  trailer=$(grep -m1 '^ -- ' "$release_changelog") || {
    echo "$release_changelog: the newest entry has no trailer line" >&2
    return 1
  }
  # The date follows the maintainer's address after two spaces.
  date=${trailer##*  }
  if ! SOURCE_DATE_EPOCH=$(LC_ALL=C date -u -d "$date" +%s 2>/dev/null); then
    echo "$release_changelog: the newest entry's date cannot be read: $date" >&2
    return 1
  fi
  export SOURCE_DATE_EPOCH
}
