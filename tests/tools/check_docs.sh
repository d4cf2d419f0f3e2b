#!/usr/bin/env bash
# Checks that everything the Markdown docs name exists in the tree. Reads
# README.md, CONTRIBUTING.md and docs/*.md, those that exist; prints each miss
# as PAGE:LINE: what is missing, and exits non-zero when there is any.
#
# Usage: tests/tools/check_docs.sh [TREE]   (this repository by default)
# Needs bash, awk, grep and CMake (which reads CMakePresets.json).
#
# How a page is read:
# - Code is a `span`, a line of a fenced block, or a line indented four
#   spaces after a blank line or another such line. Words are split at
#   spaces; brackets, quotes, trailing punctuation and a :LINE are dropped,
#   and of NAME=VALUE only the value is kept.
# - Repository paths: a word of code whose first part (before its first /)
#   is a file or folder at the top of the tree, and a link's target (relative
#   to the page, web addresses and #anchors left out), must exist. <name>,
#   ... and * stand for any name. Paths under build/ are what builds and
#   commands make, and are not checked; paths of other roots (/usr/...,
#   share/... of an install) are not repository paths.
# - tools/ commands: a flag after tools/NAME in the same span or code line,
#   before any | ; && or ), must exist for that command. A long flag
#   (--name) exists when the command's script, or a tools/lib file it
#   sources, handles it: a case pattern (--name) or a comparison
#   (= --name). A short flag (-x) is one the command hands on to the
#   program it runs (ctest's -R, GLUT's -geometry), so the script must hand
#   on its arguments: "$@" outside a function.
# - CMake presets: `cmake --preset NAME`, `cmake --build --preset NAME` and
#   `ctest --preset NAME` name a configure, build and test preset; in prose,
#   code spans next to the word preset or presets ("the presets `a` and
#   `b`", "the `a` preset") name a preset of any kind. CMake lists them.
# - WIRE_ORBIT_ names, anywhere in a page, must be declared in a CMake file
#   (option or set) or read from the environment by a script ($NAME) or a
#   program (getenv("NAME")).
# - Test names: a word of code of the form Suite.Name, Suite.* or
#   Suite.Name.suffix, whose suite begins with a capital and is a suite or
#   prefix the tests use or ends in Test, must be a GoogleTest case (TEST,
#   TEST_F, TEST_P in tests/) or a CTest name from add_test(NAME ...)
#   (foreach loops expanded); .suffix must be a TEST_SUFFIX of the CMake
#   files. Parameterised names (Prefix/Suite.Name/param) are not checked.
set -euo pipefail
tree=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
misses=0

# miss PAGE LINE TEXT: prints one miss and counts it.
miss() {
  echo "$1:$2: $3"
  misses=$((misses + 1))
}

# The pages, as paths relative to the tree.
pages() {
  local page
  for page in "$tree/README.md" "$tree/CONTRIBUTING.md" "$tree"/docs/*.md; do
    [ -f "$page" ] && echo "${page#"$tree"/}"
  done
  return 0
}

# What a page names, one item a line: KIND<TAB>LINE<TAB>TEXT, where KIND is
# code (a span or a code line), link (a link's target), preset (a preset
# named in prose) or variable (a WIRE_ORBIT_ name).
page_items() {
  awk '
    function emit(kind, line, text) { printf "%s\t%d\t%s\n", kind, line, text }
    # The line of the paragraph that holds character `at` of its joined text.
    function line_at(at,   i) {
      for (i = count; i > 1; --i) if (starts[i] <= at) return lines[i]
      return lines[1]
    }
    function variables(text, line) {
      while (match(text, /WIRE_ORBIT_[A-Z0-9][A-Z0-9_]*/)) {
        emit("variable", line, substr(text, RSTART, RLENGTH))
        text = substr(text, RSTART + RLENGTH)
      }
    }
    # Code spans become \001content\002, so that what follows finds them
    # without counting backticks.
    function mark_spans(text,   out, at, ticks, rest, end, content) {
      out = ""
      while (match(text, /`+/)) {
        ticks = substr(text, RSTART, RLENGTH)
        out = out substr(text, 1, RSTART - 1)
        rest = substr(text, RSTART + RLENGTH)
        end = index(rest, ticks)
        if (end == 0) { out = out ticks; text = rest; continue }
        content = substr(rest, 1, end - 1)
        gsub(/^ | $/, "", content)
        out = out "\001" content "\002"
        text = substr(rest, end + length(ticks))
      }
      return out text
    }
    function presets(text, at,   span, list, m, names, n, i) {
      span = "\001[^\002]*\002( \\([^)]*\\))?"
      list = span "((, and |, or |, | and | or )" span ")*"
      while (match(text, "(^|[^A-Za-z0-9_\002])[Pp]resets? +" list) || match(text, list " +presets?([^A-Za-z0-9_]|$)")) {
        m = substr(text, RSTART, RLENGTH)
        n = split(m, names, /\001/)
        for (i = 2; i <= n; ++i) emit("preset", line_at(at + RSTART - 1), substr(names[i], 1, index(names[i], "\002") - 1))
        at += RSTART + RLENGTH - 1
        text = substr(text, RSTART + RLENGTH)
      }
    }
    function paragraph(   marked, rest, at, before) {
      if (count == 0) return
      marked = mark_spans(joined)
      presets(marked, 1)
      rest = marked; at = 1
      while (match(rest, /\001[^\002]*\002/)) {
        emit("code", line_at(at + RSTART - 1), substr(rest, RSTART + 1, RLENGTH - 2))
        at += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
      }
      rest = marked; at = 1
      while (match(rest, /\]\([^) ]+/)) {
        before = substr(marked, 1, at + RSTART - 1)
        # Not a link inside a code span: as many span starts before it as ends.
        if (gsub(/\001/, "", before) == gsub(/\002/, "", before))
          emit("link", line_at(at + RSTART - 1), substr(rest, RSTART + 2, RLENGTH - 2))
        at += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
      }
      count = 0; joined = ""
    }
    {
      variables($0, NR)
      if (fenced) {
        if ($0 ~ /^ *(```|~~~)/) fenced = 0
        else emit("code", NR, $0)
        previous_blank = 0
        next
      }
      if ($0 ~ /^ *(```|~~~)/) { paragraph(); fenced = 1; next }
      if ($0 ~ /^[ \t]*$/) { paragraph(); previous_blank = 1; next }
      if ((previous_blank || in_block) && $0 ~ /^(    |\t)/) {
        paragraph(); in_block = 1; previous_blank = 0
        emit("code", NR, $0)
        next
      }
      in_block = 0; previous_blank = 0
      if ($0 ~ /^\[[^]]+\]: *[^ ]/) {
        target = $0
        sub(/^\[[^]]+\]: */, "", target)
        sub(/ .*/, "", target)
        emit("link", NR, target)
        next
      }
      lines[++count] = NR
      starts[count] = length(joined) + 1
      joined = joined $0 " "
    }
    END { paragraph() }
  ' "$tree/$1"
}

# code_words TEXT: each word of code, cleaned as the header says, into the
# array words.
code_words() {
  local word
  local -a split
  read -r -a split <<<"$1"
  words=()
  for word in "${split[@]}"; do
    word=${word#\[}
    word=${word%\]}
    word=${word#[\"\'(]}
    word=${word%[\"\')]}
    word=${word%[,.;:]}
    [[ $word =~ ^(.*[^0-9:]):[0-9]+$ ]] && word=${BASH_REMATCH[1]}
    case $word in
      *=*) word=${word#*=} ;;
    esac
    word=${word#./}
    [ -n "$word" ] && words+=("$word")
  done
  return 0
}

# exists PATH: whether the repository path exists; placeholders match any name.
exists() {
  local pattern=${1%%#*}
  while [[ $pattern =~ (<[^>]*>) ]]; do
    pattern=${pattern/"${BASH_REMATCH[1]}"/*}
  done
  pattern=${pattern//.../*}
  pattern=${pattern//…/*}
  if [[ $pattern == *'*'* ]]; then
    compgen -G "$tree/$pattern" >/dev/null
  else
    [ -e "$tree/$pattern" ]
  fi
}

# is_repository_path WORD: whether the word names a path in the tree, by its
# first part; build/ is left out.
is_repository_path() {
  local first=${1%%/*}
  [[ $1 == */* ]] && [ -n "$first" ] && [ "$first" != build ] && [[ $first != [\$~]* ]] &&
    [ -e "$tree/$first" ]
}

# The script of a tools/ command and the tools/lib files it sources, less
# their comment lines.
command_code() {
  local script=$1 library
  grep -v '^[[:space:]]*#' "$script"
  for library in $(grep -oE '^[[:space:]]*(source|\.) +"?\$[A-Za-z_{}]+/tools/lib/[A-Za-z0-9_.-]+' "$script" |
    sed -E 's#.*/tools/lib/##'); do
    [ -f "$tree/tools/lib/$library" ] && grep -v '^[[:space:]]*#' "$tree/tools/lib/$library"
  done
  return 0
}

# handles_flag SCRIPT FLAG: whether the command handles the flag, as the
# header says.
handles_flag() {
  local script=$1 flag=${2%%=*}
  if [[ $flag == --* ]]; then
    local name=${flag//./\\.}
    command_code "$script" | grep -qE \
      "(^|[[:space:]|(])${name}(=[^[:space:]|)]*)?[[:space:]]*[|)]|(=|==|!=)[[:space:]]*[\"']?${name}([\"'=[:space:]]|\]|$)"
  else
    # "$@" at the top level: outside every function body.
    awk '/^[A-Za-z_][A-Za-z0-9_]*\(\) *\{/ { inside = 1 } !inside && /"\$(@|\{@\})"/ { found = 1 }
      /^\}/ { inside = 0 } END { exit !found }' "$script"
  fi
}

# check_command PAGE LINE TEXT: the flags shown after each tools/ command of
# one span or code line.
check_command() {
  local page=$1 line=$2 command="" word
  local -a words
  read -r -a words <<<"$3"
  for word in "${words[@]}"; do
    case $word in
      '|' | '||' | '&&' | ';' | ')' | *'>'*) command="" ;;
      tools/* | ./tools/*)
        command=${word#./}
        [ -f "$tree/$command" ] || command=""
        ;;
      -* | '[-'*)
        word=${word#\[}
        word=${word%\]}
        if [ -n "$command" ] && ! handles_flag "$tree/$command" "$word"; then
          miss "$page" "$line" "$command does not handle $word"
        fi
        ;;
    esac
  done
}

# The presets CMake finds, as KIND NAME lines (configure, build, test).
preset_list() {
  (cd "$tree" && cmake --list-presets=all) | awk '
    /^Available configure presets/ { kind = "configure" }
    /^Available build presets/ { kind = "build" }
    /^Available test presets/ { kind = "test" }
    /^  "/ { split($0, quoted, "\""); print kind, quoted[2] }'
}

# check_presets PAGE LINE TEXT: each --preset of a cmake or ctest command.
check_presets() {
  local page=$1 line=$2 segment kind name
  [[ $3 == *--preset* ]] || return 0
  while IFS= read -r segment; do
    case " $segment " in
      *' ctest '*) kind=test ;;
      *' cmake '*'--build '*) kind=build ;;
      *' cmake '*) kind=configure ;;
      *) continue ;;
    esac
    for name in $(grep -oE -- '--preset[= ]+[^ ]+' <<<"$segment" | sed -E 's/--preset[= ]+//'); do
      [ -n "${presets[$kind $name]:-}" ] || miss "$page" "$line" "no $kind preset $name"
    done
  done < <(sed -E 's/&&|\|\||;|\|/\n/g' <<<" $3 ")
}

# Every WIRE_ORBIT_ name the tree declares or reads, one a line.
declared_variables() {
  {
    find "$tree" -path "$tree/build" -prune -o -path "$tree/.git" -prune -o \
      \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print0 |
      xargs -0 -r grep -hoE '(option|set)\([[:space:]]*WIRE_ORBIT_[A-Z0-9_]+|ENV\{WIRE_ORBIT_[A-Z0-9_]+'
    find "$tree" -path "$tree/build" -prune -o -path "$tree/.git" -prune -o \
      \( -name '*.sh' -o -path "$tree/.ci/*" \) -type f -print0 |
      xargs -0 -r grep -hoE '\$\{?WIRE_ORBIT_[A-Z0-9_]+'
    find "$tree" -path "$tree/build" -prune -o -path "$tree/.git" -prune -o \
      \( -name '*.cpp' -o -name '*.h' \) -type f -print0 |
      xargs -0 -r grep -hoE 'getenv\("WIRE_ORBIT_[A-Z0-9_]+"\)'
  } | grep -oE 'WIRE_ORBIT_[A-Z0-9_]+' | sort -u
}

# Every test name the tree declares, one a line: GoogleTest's Suite.Name and
# CTest's names that hold a dot.
declared_tests() {
  find "$tree/tests" -name '*.cpp' -type f -print0 |
    xargs -0 -r awk '
      # A macro call may run over lines: each file is read whole.
      function cases(text,   call, parts) {
        while (match(text, /(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST)\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*[A-Za-z0-9_]+/)) {
          call = substr(text, RSTART, RLENGTH)
          sub(/^[^(]*\(/, "", call)
          gsub(/[ \t]/, "", call)
          split(call, parts, ",")
          print parts[1] "." parts[2]
          text = substr(text, RSTART + RLENGTH)
        }
      }
      FNR == 1 && NR > 1 { cases(whole); whole = "" }
      { whole = whole $0 " " }
      END { cases(whole) }'
  find "$tree" -path "$tree/build" -prune -o -path "$tree/.git" -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print0 |
    xargs -0 -r awk '
      FNR == 1 { variable = "" }
      /^[[:space:]]*foreach\(/ {
        items = $0
        sub(/^[[:space:]]*foreach\([[:space:]]*/, "", items)
        sub(/\).*/, "", items)
        n = split(items, words, /[[:space:]]+/)
        variable = words[1]; values = ""
        for (i = 2; i <= n; ++i) if (words[i] != "IN" && words[i] != "ITEMS") values = values " " words[i]
      }
      /^[[:space:]]*endforeach/ { variable = "" }
      match($0, /add_test\([[:space:]]*NAME[[:space:]]+[^[:space:])]+/) {
        name = substr($0, RSTART, RLENGTH)
        sub(/^add_test\([[:space:]]*NAME[[:space:]]+/, "", name)
        if (name !~ /\$/) { print name; next }
        if (variable == "" || index(name, "${" variable "}") == 0) next
        n = split(values, words, " ")
        for (i = 1; i <= n; ++i) { expanded = name; gsub("\\$\\{" variable "\\}", words[i], expanded); print expanded }
      }'
}

# check_test PAGE LINE WORD: the word, when it is a test name.
check_test() {
  local page=$1 line=$2 name=$3 suffix
  [[ $name =~ ^([A-Z][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*|\*)(\.[a-z]+)?$ ]] || return 0
  local suite=${BASH_REMATCH[1]} case=${BASH_REMATCH[2]}
  suffix=${BASH_REMATCH[3]}
  [ -n "${suites[$suite]:-}" ] || [[ $suite == *Test || $suite == *Tests ]] || return 0
  if [ -n "$suffix" ] && [ -z "${suffixes[$suffix]:-}" ]; then
    miss "$page" "$line" "no test suffix $suffix (in $name)"
  elif [ "$case" = '*' ]; then
    [ -n "${suites[$suite]:-}" ] || miss "$page" "$line" "no test suite $suite"
  else
    [ -n "${tests[$suite.$case]:-}" ] || miss "$page" "$line" "no test $suite.$case"
  fi
}

# check_code PAGE LINE TEXT: a span or a code line.
check_code() {
  local page=$1 line=$2 text=$3 word
  [[ $text == *tools/* ]] && check_command "$page" "$line" "$text"
  check_presets "$page" "$line" "$text"
  code_words "$text"
  for word in "${words[@]}"; do
    if is_repository_path "$word"; then
      exists "$word" || miss "$page" "$line" "no such path: $word"
    else
      check_test "$page" "$line" "$word"
    fi
  done
}

# check_link PAGE LINE TARGET: a link's target, relative to the page.
check_link() {
  local page=$1 line=$2 target=${3%%#*}
  case $3 in
    '#'* | *://* | mailto:*) return 0 ;;
  esac
  local path
  path=$(realpath -m --relative-to="$tree" "$tree/$(dirname "$page")/$target")
  [ -e "$tree/$path" ] || miss "$page" "$line" "no such path: $target (a link)"
}

# fill ARRAY: the lines of standard input as the keys of an associative array.
fill() {
  local -n set=$1
  local key
  while IFS= read -r key; do
    [ -n "$key" ] && set[$key]=1
  done
  return 0
}

declare -A presets=() variables=() tests=() suites=() suffixes=()
fill presets <<<"$(preset_list | sed -E 'p; s/^[a-z]+ /any /')"
[ ${#presets[@]} -gt 0 ] || { echo "CMake lists no presets in $tree" >&2; exit 1; }
fill variables <<<"$(declared_variables)"
fill tests <<<"$(declared_tests)"
[ ${#tests[@]} -gt 0 ] || { echo "No tests found in $tree/tests" >&2; exit 1; }
fill suites < <(printf '%s\n' "${!tests[@]}" | sed -E 's/\..*//')
fill suffixes <<<"$(find "$tree" -path "$tree/build" -prune -o -name CMakeLists.txt -type f -print0 |
  xargs -0 -r grep -hoE 'TEST_SUFFIX[[:space:]]+[^[:space:])]+' | awk '{ print $2 }')"

read_pages=0
for page in $(pages); do
  read_pages=$((read_pages + 1))
  items=$(page_items "$page")
  while IFS=$'\t' read -r kind line text; do
    case $kind in
      code) check_code "$page" "$line" "$text" ;;
      link) check_link "$page" "$line" "$text" ;;
      preset)
        [ -n "${presets[any $text]:-}" ] || miss "$page" "$line" "no preset $text"
        ;;
      variable)
        [ -n "${variables[$text]:-}" ] || miss "$page" "$line" "no option or variable $text"
        ;;
    esac
  done <<<"$items"
done

[ "$read_pages" -gt 0 ] || { echo "No pages to check in $tree" >&2; exit 1; }
if [ "$misses" -gt 0 ]; then
  echo "$misses names in the docs do not exist" >&2
  exit 1
fi
echo "Docs: every name in $read_pages pages exists"
