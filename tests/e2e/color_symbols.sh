#!/bin/sh
# The colour-symbols switch across processes on one data folder: off on a fresh installation,
# on from the profile (the board under it shows the symbols at once), still on after a restart,
# and off again for good once switched off.
# Usage: color_symbols.sh LUMIVAR WORK_DIR
. "$(dirname "$0")/runs.sh"
options="--seed 1"
run color_symbols_1.lvs
run color_symbols_2.lvs
printf 'settle\nexpect colorSymbols {"on":false,"shown":0}\ntap menu\nsettle\nexpect colorSymbols {"on":false\n' |
  run -
echo "colour symbols: all checks passed"
