# This machine's own Debian mirrors, read from its apt sources, for commands
# that make Debian roots or fetch packages without changing anything under
# /etc.

# The machine's own apt sources for the release named, its updates and its
# security fixes, as "URI suite" lines, from the deb822 files and the
# one-line lists.
host_sources() {
  local codename=$1
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          types = ""; uris = ""; suites = ""; enabled = "yes"
          for (i = 1; i <= NF; ++i) {
            if ($i ~ /^#/) continue
            split($i, field, /:[ \t]*/)
            value = substr($i, length(field[1]) + 2)
            sub(/^[ \t]+/, "", value)
            if (field[1] == "Types") types = value
            else if (field[1] == "URIs") uris = value
            else if (field[1] == "Suites") suites = value
            else if (field[1] == "Enabled") enabled = value
          }
          if (enabled == "no" || (" " types " ") !~ / deb /) next
          n = split(uris, uri, /[ \t]+/)
          m = split(suites, suite, /[ \t]+/)
          for (u = 1; u <= n; ++u) for (s = 1; s <= m; ++s) print uri[u], suite[s]
        }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      # "deb [options] URI suite components"
      awk '$1 == "deb" {
          i = 2
          if ($i ~ /^\[/) { while ($i !~ /\]$/) ++i; ++i }
          print $i, $(i + 1)
        }' "$file"
    done
  } | awk -v release="$codename" '$2 == release || $2 == release "-updates" || $2 == release "-security"' | sort -u
}

# This machine's release's code name (bookworm, trixie, ...).
host_codename() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "This machine's release has no code name" >&2; return 1; }
  echo "$codename"
}

# The URI that serves `suite`, among host_sources' lines.
mirror_for() {
  local sources=$1 suite=$2
  awk -v suite="$suite" '$2 == suite { print $1; exit }' <<<"$sources"
}
