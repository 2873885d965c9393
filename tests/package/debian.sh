#!/usr/bin/env bash
# The two Debian packages `cpack -G DEB` makes of a build folder: what each
# holds (the commands without Qt in velisto-cli, the window on top of it in
# velisto), their control fields, the hardening of the programs, and
# lintian --pedantic without a remark.
# Usage: debian.sh BUILD_DIR VERSION HARDENED(ON|OFF)
set -euo pipefail
build=$1 version=$2 hardened=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
cli=$scratch/velisto-cli_${version}_amd64.deb
desktop=$scratch/velisto_${version}_amd64.deb
[ -f "$cli" ] || fail "no $(basename "$cli"): $(ls "$scratch")"
[ -f "$desktop" ] || fail "no $(basename "$desktop"): $(ls "$scratch")"
[ $status -eq 0 ] || exit 1

# The files of each package, folders left out.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | LC_ALL=C sort; }
want_cli="/usr/bin/velisto-convert
/usr/bin/velisto-fix
/usr/bin/velisto-info
/usr/share/bash-completion/completions/velisto-convert
/usr/share/bash-completion/completions/velisto-fix
/usr/share/bash-completion/completions/velisto-info
/usr/share/doc/velisto-cli/README.md
/usr/share/doc/velisto-cli/changelog.gz
/usr/share/doc/velisto-cli/copyright
/usr/share/man/man1/velisto-convert.1.gz
/usr/share/man/man1/velisto-fix.1.gz
/usr/share/man/man1/velisto-info.1.gz
/usr/share/velisto/velisto-calibre-plugin.zip"
want_desktop="/usr/bin/velisto
/usr/share/applications/io.github.velisto.velisto.desktop
/usr/share/doc/velisto/changelog.gz
/usr/share/doc/velisto/copyright
/usr/share/icons/hicolor/128x128/apps/io.github.velisto.velisto.png
/usr/share/icons/hicolor/256x256/apps/io.github.velisto.velisto.png
/usr/share/icons/hicolor/48x48/apps/io.github.velisto.velisto.png
/usr/share/icons/hicolor/scalable/apps/io.github.velisto.velisto.svg
/usr/share/man/man1/velisto.1.gz
/usr/share/metainfo/io.github.velisto.velisto.metainfo.xml
/usr/share/mime/packages/io.github.velisto.velisto.xml"
got=$(files "$cli")
[ "$got" = "$want_cli" ] || fail "velisto-cli holds: $got"
got=$(files "$desktop")
[ "$got" = "$want_desktop" ] || fail "velisto holds: $got"

# A server installs velisto-cli without a graphical library; the window
# comes with the commands of its own version.
depends=$(dpkg-deb -f "$cli" Depends)
if grep -qiE 'qt|libx|wayland|libgl' <<<"$depends"; then fail "velisto-cli depends on: $depends"; fi
grep -q 'libzip' <<<"$depends" || fail "velisto-cli's dependencies lack its libraries: $depends"
depends=$(dpkg-deb -f "$desktop" Depends)
grep -qF "velisto-cli (= $version)" <<<"$depends" || fail "velisto depends on: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "velisto's dependencies lack Qt: $depends"
for deb in "$cli" "$desktop"; do
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  [[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "$(basename "$deb"): Maintainer '$maintainer'"
  [ -n "$(dpkg-deb -f "$deb" Homepage)" ] || fail "$(basename "$deb") has no Homepage"
done

# The programs as packed: position-independent, relocations read-only
# and bound at start; the commands' string and memory calls checked (the
# window's own code makes none the compiler could check).
dpkg-deb -x "$cli" "$scratch/cli"
dpkg-deb -x "$desktop" "$scratch/desktop"
for program in "$scratch"/cli/usr/bin/* "$scratch"/desktop/usr/bin/*; do
  [ "$hardened" = ON ] || break
  name=$(basename "$program")
  grep -q 'Type:.*DYN' <<<"$(readelf -h "$program")" || fail "$name is not position-independent"
  grep -q GNU_RELRO <<<"$(readelf -l "$program")" || fail "$name has no RELRO"
  grep -q BIND_NOW <<<"$(readelf -d "$program")" || fail "$name is not bound at start"
done
for program in "$scratch"/cli/usr/bin/*; do
  [ "$hardened" = ON ] || break
  grep -q '_chk@' <<<"$(nm -D "$program")" || fail "$(basename "$program") calls no checked functions"
done
# The changelog and the manual pages are as gzip -9n leaves them: no name, no time.
for gz in "$scratch"/cli/usr/share/man/man1/*.gz "$scratch"/cli/usr/share/doc/velisto-cli/changelog.gz; do
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz keeps a name or a time"
done

# No lintian remark (running as root is lintian's word, not the package's).
for deb in "$cli" "$desktop"; do
  remarks=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$remarks" ] || fail "lintian --pedantic $(basename "$deb"): $remarks"
done
exit $status
