#!/usr/bin/env bash
# The installed bash completion of velisto-convert, velisto-fix and
# velisto-info, called
# as bash calls it: options, setting names after --set (from the command's
# --list-settings: a stand-in's, and the installed program's), and books,
# folders or files as the word before asks.
# Usage: completion.sh PREFIX
set -euo pipefail
prefix=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/books/sub folder"
cat >"$scratch/bin/velisto-convert" <<'STUB'
#!/bin/sh
if [ "$1" = -t ] || [ "$1" = --to ]; then echo "velisto-convert: unknown output format '' (txt, zip, epub)" >&2; exit 2; fi
[ "$1" = --list-settings ] || exit 2
echo "TextFormat     number  ansi  ansi|unicode|utf-8  text encoding"
echo "TextMerge      number  0  0-3  merging chapters"
echo "BookTitle      text    \"a b|c\"  any  a title"
echo "OutputFormat   number  txt  txt|epub  TXT or EPUB"
STUB
chmod +x "$scratch/bin/velisto-convert"
touch "$scratch/books/"{a.umd,B.JAR,'my book.Umd',notes.txt}
PATH=$scratch/bin:$PATH
export HOME=$scratch
unset XDG_CONFIG_HOME
cd "$scratch/books"

# Bash's compopt only works while bash completes; this one notes the request.
compopt() { local IFS=' '; requested+=" $*"; }
for program in velisto-convert velisto-fix velisto-info; do
  # shellcheck source=/dev/null
  source "$prefix/share/bash-completion/completions/$program"
done

# The completions of the last word of a command line split as bash splits
# it (at blanks and "="), one per line, sorted.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  requested=""
  local function
  function=$(complete -p "${1##*/}" | sed 's/.*-F \([^ ]*\) .*/\1/')
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# command line as bash splits it, a trailing blank for an empty last word;
# then the completions, each after a ";"
cases=(
  "velisto-convert --ou;--output"
  "velisto-convert --no-;--no-config;--no-jad;--no-partial"
  "velisto-convert book.umd --s;--save-config;--set;--skip-existing"
  "velisto-convert --li;--list-settings"
  "velisto-convert --set Text;TextFormat=;TextMerge="
  "velisto-convert --set ;BookTitle=;OutputFormat=;TextFormat=;TextMerge="
  "velisto-convert --set TextFormat =;ansi;unicode;utf-8"
  "velisto-convert --set TextFormat = u;unicode;utf-8"
  "velisto-convert --set OutputFormat = e;epub"
  "velisto-convert --set TextMerge ="
  "velisto-convert --set BookTitle ="
  "velisto-convert --set TextFormat = 1"
  "velisto-convert --fix TextFormat ="
  "velisto-convert -t ;epub;txt;zip"
  "velisto-convert --to e;epub"
  "velisto-convert --ba;--base"
  "velisto-fix --fix;--fix-preset"
  "velisto-fix -i;-i"
  "velisto-convert ;B.JAR;a.umd;my book.Umd;sub folder"
  "velisto-convert -q m;my book.Umd"
  "velisto-convert -o ;sub folder"
  "velisto-convert --output s;sub folder"
  "velisto-convert --report ;B.JAR;a.umd;my book.Umd;notes.txt;sub folder"
  "velisto-convert --jobs "
  "velisto-fix --u;--utf8"
  "velisto-fix --list;--list-rules"
  "velisto-fix -r "
  "velisto-fix n;notes.txt"
  "velisto-info --c;--cover"
  "velisto-info ;B.JAR;a.umd;my book.Umd;sub folder"
  "velisto-info --cover ;B.JAR;a.umd;my book.Umd;notes.txt;sub folder"
)
for row in "${cases[@]}"; do
  line=${row%%;*}
  want=""
  [[ $row == *";"* ]] && want=$(tr ';' '\n' <<<"${row#*;}")
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  got=$(complete_line "${words[@]}")
  [ "$got" = "$want" ] || fail "'$line' completes to [${got//$'\n'/, }], not [${want//$'\n'/, }]"
done

# The installed program lists its settings, their values' names and the
# names -t and -e take as the completion expects.
got=$(complete_line "$prefix/bin/velisto-convert" --set TextForm)
[ "$got" = "TextFormat=" ] || fail "the installed velisto-convert's settings give [$got] for TextForm"
got=$(complete_line "$prefix/bin/velisto-convert" --set TextCompress = "")
[ "$got" = $'folder\nzip' ] || fail "the installed velisto-convert's TextCompress values: [$got]"
got=$(complete_line "$prefix/bin/velisto-convert" --set CodePageOut = tr)
[ "$got" = traditional ] || fail "the installed velisto-convert's CodePageOut values: [$got]"
got=$(complete_line "$prefix/bin/velisto-convert" -t "")
[ "$got" = $'cbz\nepub\ntxt\nzip' ] || fail "the installed velisto-convert's formats: [$got]"
got=$(complete_line "$prefix/bin/velisto-convert" -e utf)
[ "$got" = $'utf-16le\nutf-8' ] || fail "the installed velisto-convert's encodings: [$got]"

# Setting names take no blank after them; file and folder names are quoted
# and marked as names by bash.
complete_line velisto-convert --set T >/dev/null
[[ $requested == *"-o nospace"* ]] || fail "--set NAME= is followed by a blank"
complete_line velisto-convert -o "" >/dev/null
[[ $requested == *"-o filenames"* ]] || fail "folders are not completed as names"
exit $status
