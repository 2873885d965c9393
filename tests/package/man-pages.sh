#!/usr/bin/env bash
# Every installed manual page renders without a groff warning, and its text
# names the program, one of its options and a line of its extra sections;
# nothing of the builder's home folder or build folder gets in.
# Usage: man-pages.sh PREFIX BUILD_DIR WITH_GUI(ON|OFF)
set -euo pipefail
prefix=$1 build=$2 with_gui=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# program | an option from --help | a phrase from its .h2m file
cases=(
  "velisto-convert|--set|~/.config/velisto/settings.reg"
  "velisto-fix|--utf8|Removes the blank lines"
  "velisto-info|--cover|that is no book, and why"
)
[ "$with_gui" = ON ] && cases+=("velisto|--version|The default save folder")

for row in "${cases[@]}"; do
  IFS='|' read -r program option phrase <<<"$row"
  page=$prefix/share/man/man1/$program.1.gz
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff $page failed"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l -P cat "$page" 2>&1) || fail "man -l $page failed"
  grep -qE -- "^ +$program +- " <<<"$text" || fail "$page has no NAME line for $program"
  grep -qF -- "$option" <<<"$text" || fail "$page does not show $option"
  grep -qF -- "$phrase" <<<"$text" || fail "$page lacks '$phrase'"
  for path in "$HOME" "$build"; do
    if [ ${#path} -gt 1 ] && zcat "$page" | grep -qF -- "$path"; then
      fail "$page names $path"
    fi
  done
done
exit $status
