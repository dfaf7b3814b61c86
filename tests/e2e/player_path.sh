#!/bin/sh
# A new player's path through the real game in two processes on one data folder: the tutorial
# with its hold, authored wins, the restart hint, "Rookie", undo down to the rewarded request,
# a restart, closing mid-level and resuming, and rate-us at level 20. Each script checks itself
# with expect lines; the first one that fails stops it with exit 3, and so this script.
# Usage: player_path.sh LUMIVAR WORK_DIR
. "$(dirname "$0")/runs.sh"
options="--seed 1 --clock 2026-12-23T10:00:00 --tz Europe/Berlin"
run player_path_1.lvs
run player_path_2.lvs
echo "player path: all checks passed"
