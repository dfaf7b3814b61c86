#!/bin/sh
# Offline, a second start finds the reminder the first one scheduled. Its checks are the system's
# business, not an answer the game waits for: ten settles on an idle board take no time, so
# the level's "game_stats" on pause count about a second, not five minutes.
# Usage: second_start_offline.sh LUMIVAR DATA_DIR
set -eu
lumivar=$1 data=$2
rm -rf "$data"
run() {
  printf '%b' "$1" | "$lumivar" --script - --data-dir "$data" --region US --clock 2026-12-23T10:00:00 --tz Europe/Berlin >/dev/null
}
run 'settle\nquit\n'
test -s "$data/notifications.json"
run 'settle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\nsettle\npause\nmatch analytics "name":"game_stats","params":\\{"time_spent":"[0-5]"\n'
echo "second start offline: settles took no time"
rm -rf "$data"
