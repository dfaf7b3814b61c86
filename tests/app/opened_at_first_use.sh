#!/bin/sh
# The libraries the game opens when it first needs them are not linked: the dynamic linker
# would load them (and all they depend on) at every start.
# Usage: opened_at_first_use.sh BINARY LIBRARY...   (sonames, e.g. libnotify.so.4)
binary=$1
shift
needed=$(readelf -d "$binary") || { echo "opened_at_first_use: readelf could not read $binary" >&2; exit 1; }
status=0
for library in "$@"; do
  if printf '%s\n' "$needed" | grep -F "(NEEDED)" | grep -qF "[$library]"; then
    echo "opened_at_first_use: $binary links $library" >&2
    status=1
  fi
done
exit $status
