#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators without
# a remark, and the names that tie them to the window agree: the metainfo's
# id, its launchable, the entry's file name and the desktop file name the
# program gives Qt (src/app/main.cpp).
# Usage: desktop-files.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

metainfo=("$source_dir"/data/*.metainfo.xml)
entries=("$source_dir"/data/*.desktop)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "want one metainfo file in data/"
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "want one desktop entry in data/"
[ $status -eq 0 ] || exit 1

if ! out=$(desktop-file-validate "${entries[0]}" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate ${entries[0]}: $out"
fi
if ! out=$(appstreamcli validate --pedantic --no-net "${metainfo[0]}" 2>&1); then
  fail "appstreamcli validate ${metainfo[0]}: $out"
elif grep -q '^[EWIP]:' <<<"$out"; then
  fail "appstreamcli validate ${metainfo[0]} warns: $out"
fi

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}")
[ -n "$id" ] || fail "no <id> in ${metainfo[0]}"
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "${metainfo[0]} is not named after its id $id"
[ "$launchable" = "$id.desktop" ] || fail "launchable '$launchable' is not $id.desktop"
[ "$(basename "${entries[0]}")" = "$id.desktop" ] || fail "${entries[0]} is not named $id.desktop"
grep -qF "setDesktopFileName(QStringLiteral(\"$id\"))" "$source_dir/src/app/main.cpp" ||
  fail "src/app/main.cpp does not give Qt the desktop file name $id"
grep -qx "Icon=$id" "${entries[0]}" || fail "the entry's icon is not named $id"

# What Flathub asks of the metainfo beyond the validator: a homepage, a
# release, and a screenshot that is in the repository at its URL's path.
grep -q '<url type="homepage">' "${metainfo[0]}" || fail "no homepage in ${metainfo[0]}"
grep -q '<release version=' "${metainfo[0]}" || fail "no release in ${metainfo[0]}"
shots=$(sed -n 's:.*<image[^>]*>[^<]*/main/\([^<]*\)</image>.*:\1:p' "${metainfo[0]}")
[ -n "$shots" ] || fail "no screenshot in ${metainfo[0]}"
for shot in $shots; do
  [ -s "$source_dir/$shot" ] || fail "the screenshot $shot is not in the repository"
done

# The Flatpak manifest reads as flatpak-builder reads it, for this app id
# and the entry's program.
manifest=$source_dir/packaging/flatpak/$id.yml
[ -f "$manifest" ] || fail "no Flatpak manifest $manifest"
if ! shown=$(flatpak-builder --show-manifest "$manifest" 2>&1); then
  fail "flatpak-builder cannot read $manifest: $shown"
fi
grep -qF "\"id\" : \"$id\"" <<<"$shown" || fail "the manifest is not for $id"
# Each library the build asks pkg-config for is one the KDE runtime lacks,
# so the manifest builds it.
libraries=$(sed -n 's/^pkg_check_modules([A-Z_]* REQUIRED IMPORTED_TARGET \([a-z]*\))$/\1/p' \
  "$source_dir/CMakeLists.txt")
[ -n "$libraries" ] || fail "no pkg-config library found in CMakeLists.txt"
for library in $libraries; do
  grep -qF "\"name\" : \"$library\"" <<<"$shown" || fail "the manifest does not build $library"
done
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "${entries[0]}")
grep -qF "\"command\" : \"$program\"" <<<"$shown" || fail "the manifest does not run $program"
exit $status
