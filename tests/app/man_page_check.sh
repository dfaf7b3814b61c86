#!/bin/sh
# The built man page is filled in: no template placeholder left, the game's options and its
# version in it.
# Usage: man_page_check.sh PAGE VERSION
page=$1 version=$2
if grep -Eq '@[A-Z_]+@' "$page"; then
  echo "man_page_check: a placeholder is left in $page" >&2
  exit 1
fi
grep -q 'headless' "$page" || { echo "man_page_check: no options in $page" >&2; exit 1; }
grep -q "Lumivar $version" "$page" || { echo "man_page_check: no version $version in $page" >&2; exit 1; }
