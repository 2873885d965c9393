#!/usr/bin/env bash
# `cmake --install` into the system runs update-mime-database and
# update-desktop-database, so that the UMD type is known at once; here a
# scratch prefix stands for the system (VELISTO_INSTALL_HOOKS=1). Then the
# uninstall target takes every installed file away again and the databases
# forget the type.
# Usage: install-hooks.sh CMAKE BUILD_DIR SAMPLE_UMD
set -euo pipefail
cmake=$1 build=$2 sample=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
VELISTO_INSTALL_HOOKS=1 "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
  { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
[ -s "$prefix/share/mime/mime.cache" ] || fail "no MIME cache after installing"
grep -qx 'application/x-umd=io.github.velisto.velisto.desktop;' \
  "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "the desktop database does not open UMD books with Velisto"
# Claimed by the entry, UMD books only: a Java program's .jar stays its own.
if grep -q 'java-archive' "$prefix/share/applications/mimeinfo.cache"; then
  fail "the entry claims JAR archives"
fi
type=$(XDG_DATA_HOME="$prefix/none" XDG_DATA_DIRS="$prefix/share" \
         gio info -a standard::content-type "$sample" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-umd ] || fail "$sample is '$type' after installing"

VELISTO_INSTALL_HOOKS=1 "$cmake" --build "$build" --target uninstall >/dev/null || fail "the uninstall target failed"
left=$(cd "$prefix" && find . -type f ! -path './share/mime/*' ! -name mimeinfo.cache)
[ -z "$left" ] || fail "left after uninstalling: $left"
if [ -e "$prefix/share/mime/application/x-umd.xml" ]; then
  fail "the MIME database still knows application/x-umd"
fi
exit $status
