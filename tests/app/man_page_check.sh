#!/bin/sh
# The built man page is filled in: no template placeholder left, the game's options and its
# version in it, and its usage line names the program `lumivar`, not the path it was built at;
# so does `--help` of the game started by its full path.
# Usage: man_page_check.sh PAGE VERSION [LUMIVAR]
page=$1 version=$2 game=${3:-}
if grep -Eq '@[A-Z_]+@' "$page"; then
  echo "man_page_check: a placeholder is left in $page" >&2
  exit 1
fi
grep -q 'headless' "$page" || { echo "man_page_check: no options in $page" >&2; exit 1; }
grep -q "Lumivar $version" "$page" || { echo "man_page_check: no version $version in $page" >&2; exit 1; }
usage=$(grep '^Usage:' "$page")
[ "$usage" = 'Usage: lumivar [OPTIONS]' ] || { echo "man_page_check: usage line in $page: $usage" >&2; exit 1; }
if [ -n "$game" ]; then
  usage=$("$game" --help | grep '^Usage:')
  [ "$usage" = 'Usage: lumivar [OPTIONS]' ] || { echo "man_page_check: $game --help: $usage" >&2; exit 1; }
fi
