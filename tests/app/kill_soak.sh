#!/bin/sh
# The kill-and-restart soak: the headless autoplay on one data folder, killed at random moments
# CYCLES times with SIGKILL (and every TERM_EVERY-th time with SIGTERM instead, when given). After each kill the stored progress must be
# whole: the level number never goes back and the positions agree with it; the restarted game
# stands on that number with those positions; a stored interrupted level resumes (same undo
# count and history) or is dropped with a logged reason.
# Usage: kill_soak.sh LUMIVAR DATA_DIR CYCLES [TERM_EVERY]
set -u
lumivar=$1 data=$2 cycles=$3 term_every=${4:-0}
rm -rf "$data"
mkdir -p "$data"
db="$data/preferences.db"
printf 'dump level\n' > "$data/../kill-soak-check.lvs"
check_script="$data/../kill-soak-check.lvs"
presets=2
seed=20261225 previous=1 kills=0 terms=0 resumed=0 dropped=0 failed=0

fail() { echo "FAILED after kill $cycle: $*"; failed=1; }
field() { printf '%s' "$2" | grep -o "\"$1\":-\{0,1\}[0-9]*" | head -n 1 | cut -d: -f2; }

cycle=1
while [ $cycle -le "$cycles" ] && [ $failed -eq 0 ]; do
  # The moment: 0.15 to 2.5 s into the run, from a fixed pseudo-random sequence.
  seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
  delay_ms=$(( 150 + seed % 2350 ))
  # Offline: the run never waits on a network it does not control.
  LUMIVAR_LOG_LEVEL=error "$lumivar" --headless --offline --autoplay 1000000 --seed "$cycle" --data-dir "$data" \
    >/dev/null 2>"$data/../kill-soak-run.err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if [ "$term_every" -gt 0 ] && [ $((cycle % term_every)) -eq 0 ]; then signal=TERM; terms=$((terms + 1)); else signal=KILL; kills=$((kills + 1)); fi
  kill -s "$signal" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  if [ "$signal" = TERM ] && [ "$status" -ne 0 ]; then fail "a terminated autoplay exited $status: $(cat "$data/../kill-soak-run.err")"; fi

  # What the kill left on disk.
  stored="1|0|0|0|-1|-1"
  if [ -f "$db" ]; then
    stored=$(sqlite3 "$db" "PRAGMA query_only=1; SELECT
      coalesce((SELECT value FROM prefs WHERE key='globalLevelId'), 1),
      coalesce((SELECT value FROM prefs WHERE key='tutorialLevelId'), 0),
      coalesce((SELECT value FROM prefs WHERE key='currentLevelId'), 0),
      coalesce((SELECT value FROM prefs WHERE key='nextLevelId'), 0),
      coalesce((SELECT json_array_length(value, '\$.UndoHistory') FROM prefs WHERE key='SavedLevel' AND value <> ''), -1),
      coalesce((SELECT json_extract(value, '\$.UndoCount') FROM prefs WHERE key='SavedLevel' AND value <> ''), -1);" 2>&1) ||
      fail "the store cannot be read: $stored"
  fi
  IFS='|' read -r number tutorial current next history undos <<EOF2
$stored
EOF2
  [ "$number" -ge "$previous" ] || fail "the level number went back from $previous to $number"
  if [ "$number" -le "$presets" ]; then
    [ "$tutorial" -eq $((number - 1)) ] && [ "$current" -eq 0 ] && [ "$next" -eq 0 ] ||
      fail "level $number with tutorial index $tutorial, current $current, next $next"
  elif [ "$current" -ne "$next" ] || [ "$number" -le $((presets + current)) ]; then
    # Authored levels: the number names the level; past the last one (current = next = the
    # count) the random phase only counts on.
    [ "$current" -eq $((number - presets - 1)) ] && [ "$next" -eq $((current + 1)) ] ||
      fail "level $number with current $current, next $next"
  fi

  # The restart stands where the store does.
  state=$(LUMIVAR_LOG_LEVEL=warn "$lumivar" --script "$check_script" --data-dir "$data" 2>"$data/../kill-soak-check.err")
  [ "$(field number "$state")" = "$number" ] || fail "stored level $number, the restart plays $(field number "$state")"
  [ "$(field currentLevelId "$state")" = "$current" ] || fail "stored current $current, restarted on $state"
  if [ "$history" -ge 0 ] && [ "$number" -gt "$presets" ]; then
    if grep -q "stored interrupted level dropped (" "$data/../kill-soak-check.err"; then
      dropped=$((dropped + 1))
    elif [ "$(field historyCount "$state")" = "$history" ] && [ "$(field undoCount "$state")" = "$undos" ]; then
      resumed=$((resumed + 1))
    else
      fail "the stored level (history $history, undos $undos) was neither resumed nor dropped with a reason: $state"
    fi
  fi
  previous=$number
  cycle=$((cycle + 1))
done
echo "kill soak: $kills SIGKILLs and $terms SIGTERMs survived, level $previous reached, $resumed saved levels resumed, $dropped dropped with a reason"
exit $failed
