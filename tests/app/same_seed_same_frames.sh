#!/bin/sh
# Two runs with the same --seed draw the same frames, the finish screen's confetti included,
# so a picture of a win can be compared pixel for pixel.
# Usage: same_seed_same_frames.sh LUMIVAR WORK_DIR
set -eu
lumivar=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cat > "$work/win.lvs" <<'LVS'
settle
solve
wait 1.2
expect screen Finish
screenshot finish.png
LVS
for run in a b; do
  mkdir -p "$work/$run"
  (cd "$work/$run" && LUMIVAR_LOG_LEVEL=warn "$lumivar" --script ../win.lvs --data-dir data --seed 11 \
    --clock 2026-12-23T10:00:00 --tz Europe/Berlin)
done
if ! cmp -s "$work/a/finish.png" "$work/b/finish.png"; then
  echo "same seed, different finish screens: $work/a/finish.png $work/b/finish.png" >&2
  exit 1
fi
echo "same seed, same finish screen"
