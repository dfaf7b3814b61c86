#!/bin/sh
# One fuzz target's run: SECONDS of libFuzzer from the committed seeds, the corpus it grows kept
# in WORK (the seeds are never written). Prints the executions made; any crash, leak, timeout
# or sanitizer report fails the run and leaves the input in WORK.
# Usage: run.sh TARGET SEEDS SECONDS WORK [libFuzzer options...]
set -eu
target=$1 seeds=$2 seconds=$3 work=$4
shift 4
mkdir -p "$work/corpus"
extra=
# The time-zone target also starts from the system's zone files.
case "$target" in
  *time_zone_fuzz) for zone in Europe/Berlin America/New_York Australia/Lord_Howe Asia/Kathmandu UTC; do
      [ -f "/usr/share/zoneinfo/$zone" ] && extra="$extra${extra:+,}/usr/share/zoneinfo/$zone"
    done ;;
esac
set +e
"$target" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -seed=1 -print_final_stats=1 -artifact_prefix="$work/" ${extra:+-seed_inputs=$extra} "$@" >"$work/log" 2>&1
status=$?
set -e
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
echo "$(basename "$target"): ${execs:-?} executions in ${seconds} s, exit $status"
if [ "$status" -ne 0 ]; then
  tail -40 "$work/log"
  exit 1
fi
