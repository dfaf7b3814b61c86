#!/bin/sh
# A damaged save across processes on one data folder: a player at level 5 with the sound on
# quits, and the preferences file is damaged between runs. Cut after the table's page (only the
# key index is lost): level 5 with the sound on and no message. Cut to 5000 bytes: the level
# and the sound are kept from the part of the page that survives, and the player is told that
# the rest was lost. Emptied: level 1, told again. Each damaged file is kept beside the store.
# Usage: damaged_save.sh LUMIVAR WORK_DIR
. "$(dirname "$0")/runs.sh"
options="--seed 7"
run damaged_save_1.lvs
truncate -s 8192 "$data/preferences.db"
run damaged_save_2.lvs
test -s "$data/preferences.db.damaged"
truncate -s 5000 "$data/preferences.db"
run damaged_save_3.lvs
test -s "$data/preferences.db.damaged.1"
: >"$data/preferences.db"
printf 'wait 1\nexpect titleText "Level 1"\nexpect soundOn false\nexpect message "Your save was damaged. Some progress was lost."\n' |
  run -
test -e "$data/preferences.db.damaged.2"
echo "damaged save: all checks passed"
