# The Windows installer: an MSI built with Debian's wixl from
# packaging/windows/wire-orbit.wxs and the folder the zip is packed from.

# wixl builds it, msitools reads it (msiinfo), and olefile lets
# stamp_msi.py write into it.
WINDOWS_INSTALLER_PACKAGES=(wixl msitools python3-olefile)

# The product's one upgrade code, which every version of the installer
# carries. Never change it: a version with another would install beside
# the older ones instead of replacing them.
MSI_UPGRADE_CODE=6F0B5A0E-3C1D-4F7A-9B52-8E0D2A4C7F13

# make_msi STAGING VERSION MSI: builds the installer of the version given
# from the folder STAGING (laid out as the zip is). Its product code is
# derived from the upgrade code and the version, so that it changes with the
# version and only then. The same folder, version and SOURCE_DATE_EPOCH
# always give the same bytes: wixl's random package code and its clock are
# stamped over afterwards (stamp_msi.py), and the cabinet's file times, which
# are local, are read in UTC. wixl takes only relative paths to the files it
# packs, so it runs at the top of the tree.
make_msi() {
  local staging=$1 version=$2 msi=$3 product_code relative
  product_code=$(/usr/bin/python3 -c 'import sys, uuid; print(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2]))' \
    "$MSI_UPGRADE_CODE" "$version") && relative=$(realpath --relative-to="$root" "$staging") || return 1
  rm -f "$msi"
  (cd "$root" && TZ=UTC wixl -a x64 -o "$msi" -D Staging="$relative" -D Version="$version" \
    -D ProductCode="$product_code" -D UpgradeCode="$MSI_UPGRADE_CODE" -D Icon=packaging/icons/wire-orbit.ico \
    packaging/windows/wire-orbit.wxs) && "$root/tools/lib/stamp_msi.py" "$msi" "$SOURCE_DATE_EPOCH"
}
