#!/bin/sh
# Outside input the game must refuse in words and with the documented exit code, never by
# running for ever, doing nothing or aborting: one row per kind of bad command line or script.
# Usage: bad_input.sh LUMIVAR [TMP_DIR]: each run works in a fresh folder of its own under TMP_DIR
# (default: $TMPDIR or /tmp), removed when it ends, however it ends, so runs side by side never meet.
set -u
lumivar=$1
parent=${2:-${TMPDIR:-/tmp}}
mkdir -p "$parent" || exit 1
work=$(mktemp -d "$parent/bad-input.XXXXXX") || exit 1
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir "$work/a-folder"
failed=0

# A level the solver cannot take (a capacity over 255) and a levels file whose second line is
# not a level.
wide='[{"segments":[{"colorId":1,"size":1}],"maxSegmentsCount":300},{"segments":[{"colorId":1,"size":1}],"maxSegmentsCount":300}]'
printf '%s\n' "$wide" > "$work/wide.txt"
good='[{"segments":[{"colorId":1,"size":2}],"maxSegmentsCount":2},{"segments":[],"maxSegmentsCount":2}]'
printf '%s\n' "$good" > "$work/good.txt"
printf '%s\n{"not": "a level"\n' "$good" > "$work/bad_second.txt"

# check NAME EXIT TEXT SCRIPT [ARGS...]: SCRIPT ("" for none) is written to a file and run.
check() {
  name=$1 want=$2 text=$3 script=$4
  shift 4
  if [ -n "$script" ]; then
    printf '%b\n' "$script" > "$work/script.lvs"
    set -- --script "$work/script.lvs" "$@"
  fi
  out=$(LUMIVAR_LOG_LEVEL=error timeout 120 "$lumivar" --data-dir "$work/data" "$@" 2>&1)
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAILED: $name: exit $got, expected $want: $out"
    failed=1
  elif [ -n "$text" ] && ! printf '%s' "$out" | grep -qF -- "$text"; then
    echo "FAILED: $name: expected '$text' in: $out"
    failed=1
  else
    echo "ok: $name"
  fi
}

# Command line: exit 64 naming the option.
check "screenshot without frames" 64 "give --frames N" "" --headless --screenshot "$work/shot.png"
check "frames not a number" 64 "'abc' is not a whole number from 0 to 1000000000" "" --headless --frames abc
check "autoplay of no levels" 64 "'0' is not a whole number from 1 to 1000000" "" --headless --autoplay 0
check "clock past the calendar" 64 "outside the dates the clock holds (1678-01-01 to 2261-12-31)" "wait 1" \
  --clock 9999-12-31T23:59:59
check "time zone that is a folder" 64 "Europe is not a time zone" "wait 1" --tz Europe
check "levels that never end" 64 "/dev/zero is not a regular file" "wait 1" --levels /dev/zero
# A script file that cannot be read: exit 1.
check "script that is a folder" 1 "cannot read the script $work/a-folder: is a folder" "" --script "$work/a-folder"
# Script lines: exit 3 naming the line.
check "wait for ever" 3 "line 2: 'wait' takes at most 3600 seconds" "wait 1\nwait 1e7"
check "tap a flask out of range" 3 "line 1: '1e300' is not a whole number" "tap flask 1e300"
check "goto out of range" 3 "line 1: '1e300' is not a whole number from 1 to 2147483647" "goto 1e300"
check "clock command past the calendar" 3 "line 1: '9999-12-31T23:59:59' is outside the dates" "clock 9999-12-31T23:59:59"
check "solve a level the solver refuses" 3 "line 2: 'solve' failed: capacity 300 is outside 0..255" \
  "goto 3\nsolve" --levels "$work/wide.txt"
check "wheel off the canvas" 3 "line 1: 'wheel' takes a point of the 1080 x 1920 canvas" "wheel 2000 100 -1"
check "wheel turned for ever" 3 "line 1: 'wheel' turns at most 100 notches" "wheel 540 960 1e9"
check "wheel over a control there is not" 3 "line 1: no control named 'nothing'" "wheel nothing -1"
# A level line that cannot be read was skipped when the asset was read: goto lands on a good one.
check "goto past a line that cannot be read" 0 "line 2 is not a level and is skipped" \
  "goto 4\nexpect screen \"Game\"" --levels "$work/bad_second.txt"
# The largest level number is kept through a win instead of wrapping to a negative one.
check "goto the largest number and win" 0 "" \
  "goto 2147483647\nsolve\nwait 2\nexpect level \"number\":2147483647" --levels "$work/good.txt"

# A termination signal while the script is read from standard input: the run ends, exit 3.
# Standard input is a pipe whose writer (this shell) never writes nor closes it.
mkfifo "$work/stdin.fifo"
exec 3<>"$work/stdin.fifo"
LUMIVAR_LOG_LEVEL=error "$lumivar" --script - --data-dir "$work/data" <&3 2>"$work/stdin.out" &
pid=$!
# Wait until the game has its handler (SIGTERM among the caught signals), then signal it. The
# process must be the game itself: before its exec it is this shell's child, which catches SIGTERM
# for the clean-up trap and would lose the signal in the exec.
game=$(readlink -f "$lumivar")
tries=0
until { [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game" ] &&
  grep -Eq '^SigCgt:.*[4-7cdefCDEF][0-9a-fA-F]{3}$' "/proc/$pid/status" 2>/dev/null; } || [ $tries -ge 600 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
got=$?
pid=
exec 3>&-
if [ "$got" -eq 3 ] && grep -q "stopped by a signal" "$work/stdin.out"; then
  echo "ok: SIGTERM while reading standard input"
else
  echo "FAILED: SIGTERM while reading standard input: exit $got: $(cat "$work/stdin.out")"
  failed=1
fi
exit $failed
