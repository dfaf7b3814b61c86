#!/bin/sh
# Offline, a second start finds the reminder the first one scheduled. Its checks are the system's
# business, not an answer the game waits for: ten settles on an idle board take no time, so
# the level's "game_stats" on pause count about a second, not five minutes.
# Usage: second_start_offline.sh LUMIVAR WORK_DIR
. "$(dirname "$0")/runs.sh"
options="--region US --clock 2026-12-23T10:00:00 --tz Europe/Berlin"
printf 'settle\nquit\n' | run - >/dev/null
test -s "$data/notifications.json"
printf '%b' 'settle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\npause\nmatch analytics "name":"game_stats","params":\\{"time_spent":"[0-5]"\n' |
  run - >/dev/null
echo "second start offline: settles took no time"
