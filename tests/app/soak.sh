#!/bin/sh
# The autoplay soak: LEVELS standard levels won through real taps, in two processes on one data
# folder — the second must carry on where the first stopped.
# Usage: soak.sh LUMIVAR DATA_DIR LEVELS
set -eu
lumivar=$1 data=$2 levels=$3
half=$((levels / 2))
rm -rf "$data"
for run in 1 2; do
  out=$(LUMIVAR_LOG_LEVEL=warn "$lumivar" --headless --autoplay "$half" --seed "$run" --data-dir "$data")
  echo "$out"
  expected=$((half * run + 1))
  echo "$out" | grep -q "levels won $half," || { echo "run $run did not win $half levels"; exit 1; }
  echo "$out" | grep -q "standard level now $expected\$" || { echo "run $run did not end on level $expected"; exit 1; }
done
