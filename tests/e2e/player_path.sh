#!/bin/sh
# A new player's path through the real game in two processes on one data folder: the tutorial
# with its hold, authored wins, the restart hint, "Rookie", undo down to the rewarded request,
# a restart, closing mid-level and resuming, and rate-us at level 20.
# Usage: player_path.sh LUMIVAR DATA_DIR
set -eu
lumivar=$1 data=$2
here=$(dirname "$0")
rm -rf "$data"
run() {
  LUMIVAR_LOG_LEVEL=warn "$lumivar" --script "$here/$1" --data-dir "$data" --seed 1 \
    --clock 2026-12-23T10:00:00 --tz Europe/Berlin
}
first=$(run player_path_1.lvs)
second=$(run player_path_2.lvs)
failed=0
line() { echo "$1" | sed -n "$2p"; }
expect() {  # name, text, pattern
  if echo "$2" | grep -Eq -- "$3"; then echo "ok: $1"; else echo "FAILED: $1: expected /$3/ in: $2"; failed=1; fi
}
expect "tutorial 1 holds the second flask" "$(line "$first" 1)" '"selected":null'
expect "tutorial 1 is won" "$(line "$first" 2)" '^"Finish"$'
expect "eight more wins lead to level 10" "$(line "$first" 3)" '"number":10,'
expect "the restart hint shows after idle seconds" "$(line "$first" 4)" 'restart'
expect "the tenth win opens the achievement screen" "$(line "$first" 5)" '^"Achievement"$'
expect "Rookie is passed" "$(line "$first" 6)" '"name":"Rookie","passedTimes":1,"progress":10(\.0)?,"passed":true'
expect "after the achievement the animation plays" "$(line "$first" 7)" '^"Finish"$'
start=$(line "$first" 8)
expect "level 11 starts fresh" "$start" '"number":11,.*"undoCount":3,"historyCount":0'
expect "five moves are in the history" "$(line "$first" 9)" '"undoCount":3,"historyCount":5'
expect "three undos use up the count" "$(line "$first" 10)" '"undo":\{"text":"0","adIcon":true\}'
expect "undos ask for nothing while the count lasts" "$(line "$first" 11)" '^\[\]$'
expect "the fourth undo asks for the rewarded video" "$(line "$first" 12)" '^\["undo_steps_over"\]$'
expect "the fourth undo changes nothing" "$(line "$first" 13)" '"undoCount":0,"historyCount":2'
restarted=$(line "$first" 14)
expect "a restart restores the undo count" "$restarted" '"undoCount":3,"historyCount":0'
flasks() { echo "$1" | sed 's/.*"flasks"://'; }
[ "$(flasks "$restarted")" = "$(flasks "$start")" ] && echo "ok: a restart shows the authored start" \
  || { echo "FAILED: a restart shows the authored start"; failed=1; }
before=$(line "$first" 15)
expect "closing mid-pour after two moves and an undo" "$before" '"undoCount":2,"historyCount":2'
after=$(line "$second" 1)
[ "$after" = "$before" ] && echo "ok: the new process resumes the same flasks, undo count and history" \
  || { echo "FAILED: resumed level differs:"; echo " before: $before"; echo " after:  $after"; failed=1; }
resumedRestart=$(line "$second" 2)
expect "restart after resuming restores the count" "$resumedRestart" '"undoCount":3,"historyCount":0'
[ "$(flasks "$resumedRestart")" = "$(flasks "$start")" ] && echo "ok: restart after resuming shows the authored start" \
  || { echo "FAILED: restart after resuming shows the authored start"; failed=1; }
expect "winning level 20 opens rate-us" "$(line "$second" 3)" '^"Rate"$'
expect "closing rate-us plays the animation" "$(line "$second" 4)" '^"Finish"$'
expect "level 20 was completed once" "$(line "$second" 5)" '"number":21,'
[ $failed -eq 0 ] && echo "player path: all checks passed"
exit $failed
