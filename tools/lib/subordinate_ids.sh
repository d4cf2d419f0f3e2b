# Shared by the commands that make or enter Debian roots in a user namespace
# (mmdebstrap --mode=unshare, autopkgtest-virt-unshare): the user needs a
# range of subordinate user and group ids for the root's own users. A fresh
# Debian 12 machine gives one to every user that adduser makes, but none to
# root.

# The size of the range: every id a Debian root's users and groups use
# (nobody is 65534).
SUBORDINATE_ID_COUNT=65536

# Prints the first id of a free range of SUBORDINATE_ID_COUNT ids in both
# files given (/etc/subuid and /etc/subgid): past every range they hold, and
# no lower than 100000, where useradd starts them.
free_subordinate_range() {
  local file files=()
  for file in "$@"; do
    [ ! -f "$file" ] || files+=("$file")
  done
  awk -F: '$3 ~ /^[0-9]+$/ && $2 + $3 > end { end = $2 + $3 }
    END { print (end > 100000 ? end : 100000) }' "${files[@]}" /dev/null
}

# Prints the first id of the first range of at least SUBORDINATE_ID_COUNT
# ids that the file given (/etc/subuid, /etc/subgid) lists for the user given
# by name and number; fails when it lists none.
subordinate_range_start() {
  local file=$1 name=$2 uid=$3
  [ -f "$file" ] &&
    awk -F: -v name="$name" -v uid="$uid" -v count="$SUBORDINATE_ID_COUNT" \
      '($1 == name || $1 == uid) && $3 >= count { print $2; found = 1; exit } END { exit !found }' "$file"
}

has_subordinate_range() {
  subordinate_range_start "$@" >/dev/null
}

# Gives the user running this a range of subordinate user and group ids
# unless both files already list one, through usermod (as root, or through
# sudo). With a folder given, the files are that folder's etc/subuid and
# etc/subgid (usermod --prefix), for tests; otherwise the machine's.
ensure_subordinate_ids() {
  local prefix=${1:-} name uid
  name=$(id -un)
  uid=$(id -u)
  if has_subordinate_range "$prefix/etc/subuid" "$name" "$uid" &&
    has_subordinate_range "$prefix/etc/subgid" "$name" "$uid"; then
    return 0
  fi
  local first last
  first=$(free_subordinate_range "$prefix/etc/subuid" "$prefix/etc/subgid")
  last=$((first + SUBORDINATE_ID_COUNT - 1))
  # usermod adds to the files but does not make them.
  local make_files=(touch "$prefix/etc/subuid" "$prefix/etc/subgid")
  local usermod=(usermod --add-subuids "$first-$last" --add-subgids "$first-$last")
  [ -z "$prefix" ] || usermod+=(--prefix "$prefix")
  if [ "$uid" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || {
      echo "$name has no subordinate ids in $prefix/etc/subuid and $prefix/etc/subgid; as root, run:" >&2
      echo "  ${make_files[*]}; ${usermod[*]} $name" >&2
      return 1
    }
    make_files=(sudo "${make_files[@]}")
    usermod=(sudo "${usermod[@]}")
  fi
  echo "Giving $name the subordinate ids $first to $last for Debian roots in user namespaces"
  "${make_files[@]}"
  "${usermod[@]}" "$name"
}
