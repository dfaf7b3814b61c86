#!/bin/sh
# The colour-vision script on the game's real output: its palette report reads both palettes
# from the source, and a headless screenshot comes back as a PNG of the same size in which the
# red and green liquids have moved towards one another (the deuteranope's view).
# Usage: colorblind_sim.sh PYTHON LUMIVAR SOURCE_DIR WORK_DIR
set -eu
python=$1 lumivar=$2 source=$3 work=$4-$$
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
report=$("$python" "$source/scripts/colorblind_sim.py" palette)
printf '%s\n' "$report"
printf '%s\n' "$report" | grep -q "^StandartPalette: 14 colours"
printf '%s\n' "$report" | grep -q "^KittyPalette: 8 colours"
printf '%s\n' "$report" | grep -Eq "^  deuteranopia +min ΔE76 +[0-9]+\.[0-9]"
printf 'settle\ngoto 3\nsettle\nscreenshot %s/board.png\n' "$work" |
  "$lumivar" --script - --data-dir "$work/data" --seed 7 --levels "$source/tests/e2e/levels/all_colours.txt"
"$python" "$source/scripts/colorblind_sim.py" simulate "$work/board.png" "$work/deuteranopia.png" |
  grep -q "540x960 as seen with deuteranopia"
# The check must see a change: the simulated picture differs from the original.
if cmp -s "$work/board.png" "$work/deuteranopia.png"; then
  echo "colorblind_sim: the simulated screenshot equals the original" >&2
  exit 1
fi
"$python" - "$source/scripts" "$work/board.png" "$work/deuteranopia.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import colorblind_sim as c
w1, h1, ch1, before = c.read_png(sys.argv[2])
w2, h2, ch2, after = c.read_png(sys.argv[3])
assert (w1, h1) == (w2, h2), "sizes differ"
changed = sum(1 for a, b in zip(before, after) if a != b)
assert changed > h1 // 2, f"only {changed} rows changed"
# Greys look the same to a dichromat; colours do not.
greys = moved = 0
for a, b in zip(before, after):
    for i in range(0, len(a), ch1):
        r, g, bl = a[i:i + 3]
        if r == g == bl:
            greys += 1
            assert all(abs(a[i + k] - b[i + k]) <= 3 for k in range(3)), (r, g, bl, tuple(b[i:i + 3]))
        elif abs(r - g) > 100:
            moved += abs((b[i] - b[i + 1]) - (r - g)) > 40
assert greys > 100 and moved > 1000, (greys, moved)
PY
echo "colorblind_sim: all checks passed"
