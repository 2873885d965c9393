#!/usr/bin/env bash
# The shared-mime-info package compiles, and a program that reads the
# database it gives (GIO's gio) tells a UMD book by its name in any case and
# by its first bytes alone, and nothing else for one.
# Usage: mime-type.sh MIME_PACKAGE SAMPLE_UMD
set -euo pipefail
package=$1 sample=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$scratch/data/mime/packages" "$scratch/books"
cp "$package" "$scratch/data/mime/packages/"
# With the scratch folder in the search path it says nothing unless the
# package has a fault.
out=$(XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$scratch/data" PKGSYSTEM_ENABLE_FSYNC=0 \
        update-mime-database "$scratch/data/mime" 2>&1) || fail "update-mime-database failed"
[ -z "$out" ] || fail "update-mime-database: $out"

cp "$sample" "$scratch/books/book.umd"
cp "$sample" "$scratch/books/BOOK.UMD"
cp "$sample" "$scratch/books/no-extension"
printf 'not a book\n' >"$scratch/books/notes"
head -c 3 "$sample" >"$scratch/books/three-bytes"

# file | whether it is application/x-umd
cases=(
  "book.umd yes"
  "BOOK.UMD yes"
  "no-extension yes"
  "notes no"
  "three-bytes no"
)
for row in "${cases[@]}"; do
  read -r file want <<<"$row"
  type=$(XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$scratch/data" \
           gio info -a standard::content-type "$scratch/books/$file" |
           sed -n 's/^ *standard::content-type: //p')
  if [ "$want" = yes ] && [ "$type" != application/x-umd ]; then
    fail "$file is '$type', not application/x-umd"
  elif [ "$want" = no ] && [ "$type" = application/x-umd ]; then
    fail "$file is taken for application/x-umd"
  fi
done
exit $status
