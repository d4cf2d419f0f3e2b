# Shared by the commands that make what a user downloads (the source tarball,
# the Debian packages, the Windows zip): the one time every file in them
# carries, and the source tarball itself, so that anyone can make the same
# bytes again. Needs git, GNU tar and gzip.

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
# CPack, the zip and the tarball all take their times from it.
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

# git with none of the user's or the machine's settings, which could leave
# files out (core.excludesFile) or change them (attributes). git reads the
# user's ignore and attributes files (under XDG_CONFIG_HOME or HOME) even
# with no global configuration, so they are named empty here.
own_git() {
  GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_ATTR_NOSYSTEM=1 \
    git -c core.excludesFile=/dev/null -c core.attributesFile=/dev/null "$@"
}

# Lists, NUL-separated and relative to the folder given, the files of that
# folder as git would take them into a commit: every file that .gitignore
# does not leave out, whether the folder is a git work tree or not (an
# unpacked source tarball). Fails on a link or anything else but a plain
# file, which the tarball would not carry.
tree_files() {
  local dir=$1 scratch files file
  scratch=$(mktemp -d)
  own_git init -q --bare "$scratch"
  if ! files=$(own_git --git-dir="$scratch" --work-tree="$dir" ls-files -z --others --exclude-standard | tr '\0' '\n'); then
    rm -rf "$scratch"
    echo "Could not list the files of $dir" >&2
    return 1
  fi
  rm -rf "$scratch"
  if [ -z "$files" ]; then
    echo "$dir holds no files to pack" >&2
    return 1
  fi
  while IFS= read -r file; do
    if [ -L "$dir/$file" ] || [ ! -f "$dir/$file" ]; then
      echo "$dir/$file is no plain file, which the source tarball cannot carry" >&2
      return 1
    fi
    printf '%s\0' "$file"
  done <<<"$files"
}

# Packs the files of the folder given (tree_files) into the gzip-compressed
# tarball given, under the folder wire-orbit-VERSION/: names sorted, every
# time SOURCE_DATE_EPOCH, owner and group 0, modes 644 or 755, and gzip
# writing no name and no time. The same files always give the same bytes,
# from whichever folder, umask or clock.
pack_source_tree() {
  local dir=$1 tarball=$2 version=$3 list
  list=$(mktemp)
  if ! tree_files "$dir" >"$list"; then
    rm -f "$list"
    return 1
  fi
  if ! LC_ALL=C tar --create --format=gnu --directory="$dir" --null --no-recursion --files-from="$list" \
    --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode='u=rwX,go=rX' --transform="s,^,wire-orbit-$version/," | gzip -9n >"$tarball"; then
    rm -f "$list"
    echo "Could not pack $dir into $tarball" >&2
    return 1
  fi
  rm -f "$list"
}

# Packs the committed tree of the git work tree given (git archive of HEAD,
# without any change made since) as pack_source_tree does.
pack_committed_tree() {
  local dir=$1 tarball=$2 version=$3 staging
  local ignored
  ignored=$(own_git -C "$dir" ls-files --cached --ignored --exclude-standard)
  if [ -n "$ignored" ]; then
    echo "Committed files that .gitignore leaves out, which the tarball would lose:" >&2
    echo "$ignored" >&2
    return 1
  fi
  staging=$(mktemp -d)
  if ! own_git -C "$dir" archive --format=tar HEAD | tar -x -C "$staging"; then
    rm -rf "$staging"
    echo "git archive of $dir failed" >&2
    return 1
  fi
  local status=0
  pack_source_tree "$staging" "$tarball" "$version" || status=$?
  rm -rf "$staging"
  return "$status"
}
