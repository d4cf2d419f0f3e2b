#!/usr/bin/env bash
# Installs a build with `cmake --install` into a folder of its own and checks
# that the desktop entry, the metadata and the icon at every size are where
# desktops look for them, then lets appstreamcli check them as one tree.
# Usage: installed_desktop_files_test.sh BUILD_DIR STAGING_DIR APP_ID SIZE...
set -euo pipefail
build=$1
staging=$2
id=$3
shift 3

rm -rf "$staging"
DESTDIR="$staging" cmake --install "$build" --prefix /usr >/dev/null
share="$staging/usr/share"
expected=("$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml"
  "$share/icons/hicolor/scalable/apps/$id.svg")
for size in "$@"; do
  expected+=("$share/icons/hicolor/${size}x$size/apps/$id.png")
done
missing=0
for path in "${expected[@]}"; do
  if [ ! -s "$path" ]; then
    echo "not installed: ${path#"$staging"}"
    missing=1
  fi
done
for size in "$@"; do
  actual=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x$size/apps/$id.png" 2>/dev/null || true)
  if [ "$actual" != "${size}x$size" ]; then
    echo "the ${size}x$size icon is $actual"
    missing=1
  fi
done
"$(dirname "$0")/appstream_validate.sh" validate-tree "$staging"
exit "$missing"
