#!/usr/bin/env bash
# The Windows installer as wixl builds it and stamp_msi.py stamps it, read
# back with msitools: the same folder, version and SOURCE_DATE_EPOCH give the
# same bytes at any time and in any time zone; the summary's dates are
# SOURCE_DATE_EPOCH; the upgrade code is the one fixed code; the product code
# changes with the version and only with it; the package code changes with
# the package's bytes. A file that is no MSI is refused.
source "$(dirname "$0")/fakes.sh"
root=$repository
source "$repository/tools/lib/windows_installer.sh"

# The folder as tools/windows.sh lays it out, with files that only have to exist.
staging="$scratch/staging"
mkdir -p "$staging/licences"
for file in wire-orbit.exe README.txt LICENSE.txt licences/freeglut.txt licences/mingw-w64-runtime.txt \
  licences/gcc-runtime.txt; do
  echo "$file" >"$staging/$file"
done
find "$staging" -exec touch -h -d @1797198300 {} +

# name | version | SOURCE_DATE_EPOCH | time zone of the build
while IFS='|' read -r name version epoch zone; do
  SOURCE_DATE_EPOCH=$epoch TZ=$zone make_msi "$staging" "$version" "$scratch/$name.msi" 2>"$scratch/$name.err"
  check "the $version installer is built at $epoch in $zone" [ -s "$scratch/$name.msi" ]
done <<'CASES'
first|1.0.0|1797198300|UTC
again|1.0.0|1797198300|Asia/Tokyo
later|1.0.0|1800000000|UTC
older|0.9.0|1797198300|UTC
CASES

# What msiinfo shows of a package: one summary field, or one property (its
# tables' lines end CR LF).
summary() { TZ=UTC msiinfo suminfo "$scratch/$1.msi" | sed -n "s/^$2: //p"; }
property() { msiinfo export "$scratch/$1.msi" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }

check "two builds of the same version and time are the same bytes" cmp -s "$scratch/first.msi" "$scratch/again.msi"
for name in first later; do
  epoch=$([ $name = first ] && echo 1797198300 || echo 1800000000)
  expected=$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%a %b %e %T %Y')
  check "the $name package was created at SOURCE_DATE_EPOCH" [ "$(summary $name Created)" = "$expected" ]
  check "and last saved then" [ "$(summary $name 'Last saved')" = "$expected" ]
done
for name in first older; do
  check "the $name package's upgrade code is the fixed one" \
    [ "$(property $name UpgradeCode | tr a-f A-F)" = "{$MSI_UPGRADE_CODE}" ]
  check "and its Upgrade table finds older and newer versions of it" \
    [ "$(msiinfo export "$scratch/$name.msi" Upgrade | grep -c "^{$MSI_UPGRADE_CODE}")" -eq 2 ]
done
check "the product code is the same for the same version at another time" \
  [ "$(property first ProductCode)" = "$(property later ProductCode)" ]
check "and another for another version" [ "$(property first ProductCode)" != "$(property older ProductCode)" ]
check "the product code is a GUID in braces" \
  grep -Eqx '\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}' <<<"$(property first ProductCode)"

code() { summary "$1" 'Revision number (UUID)'; }
check "the package code is a GUID in braces" grep -Eqx '\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}' <<<"$(code first)"
check "it is another for another version" [ "$(code first)" != "$(code older)" ]
check "and for another time" [ "$(code first)" != "$(code later)" ]
echo changed >"$staging/README.txt"
touch -d @1797198300 "$staging/README.txt"
SOURCE_DATE_EPOCH=1797198300 make_msi "$staging" 1.0.0 "$scratch/changed.msi" 2>/dev/null
check "and for another file in it" [ -s "$scratch/changed.msi" ] && [ "$(code first)" != "$(code changed)" ]

echo "no compound file" >"$scratch/not.msi"
"$repository/tools/lib/stamp_msi.py" "$scratch/not.msi" 1797198300 2>"$scratch/not.err" && stamped=true || stamped=false
check "a file that is no MSI is refused" [ $stamped = false ]
check "naming it" grep -q "not.msi: cannot stamp" "$scratch/not.err"
finish
