# Shared by the commands that make what a user downloads: the release's
# version and the one time every file in it carries, so that anyone can make
# the same bytes again.

# What tools/check_reproducible.sh builds with besides the builds' own: reprotest,
# and what its variations need: faketime, disorderfs, sudo (to build as
# another user) and the locales it switches to.
REPRODUCIBILITY_PACKAGES=(reprotest diffoscope faketime disorderfs sudo locales-all)

# Its newest entry names the release and its date.
release_changelog="$root/debian/changelog"

# Prints the project's version, 1.0.0 of "wire-orbit (1.0.0-1) ..."; CMake
# stops when it is not the project's.
release_version() {
  local version
  version=$(sed -n '1s/^wire-orbit (\([^-)]*\)-[^)]*).*/\1/p' "$release_changelog")
  if [ -z "$version" ]; then
    echo "$release_changelog: the first line names no version" >&2
    return 1
  fi
  echo "$version"
}

# Exports SOURCE_DATE_EPOCH, the release's date, unless the environment sets
# it already. Compilers and every artifact take their times from it.
export_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    local date
    # The newest entry's trailer line: the date follows the address after two spaces.
    date=$(sed -n '/^ -- /{s/^ -- .*>  //p;q}' "$release_changelog")
    if [ -z "$date" ] || ! SOURCE_DATE_EPOCH=$(LC_ALL=C date -u -d "$date" +%s 2>/dev/null); then
      echo "$release_changelog: the newest entry's trailer line has no date that can be read: $date" >&2
      return 1
    fi
  elif ! [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]]; then
    echo "SOURCE_DATE_EPOCH is not a count of seconds: $SOURCE_DATE_EPOCH" >&2
    return 1
  fi
  export SOURCE_DATE_EPOCH
}
