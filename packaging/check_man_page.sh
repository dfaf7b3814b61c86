#!/usr/bin/env sh
# Checks the man page of an installed tree (a prefix, or a Debian package unpacked): gzipped as
# Debian policy asks (-9n: no file name or time stamp inside), no uncompressed copy beside it,
# and the page itself inside. Usage: check_man_page.sh PREFIX
set -eu
dir="$1/share/man/man6"
page="$dir/lumivar.6.gz"
fail() { echo "check_man_page: $*" >&2; exit 1; }
[ -f "$page" ] || fail "$page is missing"
[ ! -e "$dir/lumivar.6" ] || fail "$dir/lumivar.6 is installed uncompressed"
gzip -t "$page" || fail "$page is not a whole gzip file"
# Header: ID 1f 8b, method 8, flags (no FNAME bit 0x08), then a zero modification time.
header=$(od -An -tx1 -N8 "$page" | tr -d ' \n')
case "$header" in
  1f8b08*) ;;
  *) fail "$page does not start as gzip ($header)" ;;
esac
flags=$((0x$(echo "$header" | cut -c7-8)))
[ $((flags & 8)) -eq 0 ] || fail "$page carries a file name (pack it with gzip -n)"
[ "$(echo "$header" | cut -c9-16)" = 00000000 ] || fail "$page carries a time stamp (pack it with gzip -n)"
gzip -dc "$page" | head -n 1 | grep -q '^\.TH LUMIVAR 6 ' || fail "$page does not hold the lumivar(6) page"
echo "check_man_page: $page ok"
