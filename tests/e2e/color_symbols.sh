#!/bin/sh
# The colour-symbols switch across processes on one data folder: off on a fresh installation,
# on from the profile (the board under it shows the symbols at once), still on after a restart,
# and off again for good once switched off.
# Usage: color_symbols.sh LUMIVAR DATA_DIR
set -eu
lumivar=$1 data=$2-$$
here=$(dirname "$0")
rm -rf "$data"
trap 'rm -rf "$data"' EXIT
run() {
  "$lumivar" --script "$here/$1" --data-dir "$data" --seed 1
}
run color_symbols_1.lvs
run color_symbols_2.lvs
printf 'settle\nexpect colorSymbols {"on":false,"shown":0}\ntap menu\nsettle\nexpect colorSymbols {"on":false\n' |
  "$lumivar" --script - --data-dir "$data" --seed 1
echo "colour symbols: all checks passed"
