#!/usr/bin/env bash
# `cmake --install` of a build folder into a fresh prefix: every file lands in
# the place desktops, man and bash-completion look for it, and the installed
# programs run from there.
# Usage: install.sh CMAKE BUILD_DIR PREFIX VERSION SAMPLE_BOOK WITH_GUI(ON|OFF)
set -euo pipefail
cmake=$1 build=$2 prefix=$3 version=$4 sample=$5 with_gui=$6
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

programs=(velisto-convert velisto-fix velisto-info)
[ "$with_gui" = ON ] && programs+=(velisto)
files=(
  share/bash-completion/completions/velisto-convert
  share/bash-completion/completions/velisto-fix
  share/bash-completion/completions/velisto-info
  share/velisto/velisto-calibre-plugin.zip
  share/doc/velisto-cli/copyright
  share/doc/velisto-cli/changelog.gz
  share/doc/velisto-cli/README.md
)
[ "$with_gui" = ON ] && files+=(
  share/applications/io.github.velisto.velisto.desktop
  share/metainfo/io.github.velisto.velisto.metainfo.xml
  share/mime/packages/io.github.velisto.velisto.xml
  share/icons/hicolor/scalable/apps/io.github.velisto.velisto.svg
  share/icons/hicolor/48x48/apps/io.github.velisto.velisto.png
  share/icons/hicolor/128x128/apps/io.github.velisto.velisto.png
  share/icons/hicolor/256x256/apps/io.github.velisto.velisto.png
  share/doc/velisto/copyright
  share/doc/velisto/changelog.gz
)
for program in "${programs[@]}"; do
  files+=("share/man/man1/$program.1.gz")
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for file in "${files[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ $status -eq 0 ] || exit 1

# Installed into another prefix than the system's, the databases are left
# alone: their caches are the system's to make.
[ ! -e "$prefix/share/mime/mime.cache" ] || fail "update-mime-database ran for $prefix"
[ ! -e "$prefix/share/applications/mimeinfo.cache" ] || fail "update-desktop-database ran for $prefix"

# Nothing but the programs in bin/: no test, benchmark or fuzz target.
extra=$(cd "$prefix/bin" && ls | grep -vxF -f <(printf '%s\n' "${programs[@]}") || true)
[ -z "$extra" ] || fail "bin/ holds more than the programs: $extra"

# The programs answer from their installed place, without a display.
for program in "${programs[@]}"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version) ||
    fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version says '$out'"
done

# And convert a book, with the settings of a first start.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if ! env -u XDG_CONFIG_HOME HOME="$home" "$prefix/bin/velisto-convert" -o "$home/out" "$sample" \
       >"$home/log" 2>&1; then
  fail "velisto-convert from $prefix failed: $(cat "$home/log")"
fi
books=("$home"/out/*.zip)
if [ ! -s "${books[0]}" ] || [ "$(head -c 2 "${books[0]}")" != PK ]; then
  fail "no ZIP archive of the book in $home/out: $(ls -A "$home/out" 2>&1)"
fi

# The calibre plugin: a ZIP with the plugin's package at its top.
# The listing whole first: grep -q may stop reading before unzip is done.
plugin_listing=$(unzip -l "$prefix/share/velisto/velisto-calibre-plugin.zip")
if ! grep -q ' __init__.py$' <<<"$plugin_listing"; then
  fail "velisto-calibre-plugin.zip holds no __init__.py"
fi
exit $status
