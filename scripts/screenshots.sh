#!/usr/bin/env bash
# Builds the game and writes the reviewer's screenshots (game mid-pour, finish, profile,
# achievement, rate-us, the colour symbols) as PNG into a folder (default: build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target lumivar
game=$PWD/build/dev/app/lumivar
# A player outside the consent regions, whatever this machine's locale (the consent screen has
# screenshot tests of its own).
region=(--region US)
mkdir -p "$out"
cd "$out"
rm -rf data
LUMIVAR_LOG_LEVEL=warn "$game" --script "$OLDPWD/scripts/screenshots.lvs" --data-dir data "${region[@]}" --seed 7 \
  --clock 2026-12-23T10:00:00 --tz Europe/Berlin
rm -rf data
# The Kitty quest: the button awake and asleep, every pop-up mid-story, the board with its bar.
LUMIVAR_LOG_LEVEL=warn "$game" --script "$OLDPWD/scripts/kitty_screenshots.lvs" --data-dir data "${region[@]}" --seed 7 \
  --clock 2026-03-10T10:00:00 --tz Europe/Berlin
rm -rf data
# The colour-blind aid: the profile switch, a 14-flask board with its symbols, a pour mid-tilt,
# and the board as a deuteranope and a protanope see it.
LUMIVAR_LOG_LEVEL=warn "$game" --script "$OLDPWD/scripts/color_symbols_screenshots.lvs" --data-dir data "${region[@]}" --seed 7
for vision in deuteranopia protanopia; do
  python3 "$OLDPWD/scripts/colorblind_sim.py" simulate 09_symbols_14_flasks.png "11_symbols_14_flasks_$vision.png" \
    --vision "$vision"
done
rm -rf data
ls -1 "$PWD"/*.png
