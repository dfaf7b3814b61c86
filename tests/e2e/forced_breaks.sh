#!/bin/sh
# Forced line breaks read as drawn: with a break in the English texts of the first lesson's
# caption and of the restart hint (the form the shipped Kitty texts use), the dump shows each as
# a new line, as it does a Kitty pop-up's words. The game plays a copy of ASSETS_DIR that
# differs only in those two texts.
# Usage: forced_breaks.sh LUMIVAR WORK_DIR ASSETS_DIR
. "$(dirname "$0")/runs.sh"
assets=$work/assets
mkdir "$assets" "$assets/localization"
for entry in "$3"/*; do
  [ "$(basename "$entry")" = localization ] || ln -s "$entry" "$assets/"
done
sed -e 's/"tutorial_pick_text": "Tap a flask to pick it up"/"tutorial_pick_text": "Tap a flask\\\\nto pick it up"/' \
  -e 's/"use_restart_if_stuck_hint": "Stuck? Tap here/"use_restart_if_stuck_hint": "Stuck?\\\\nTap here/' \
  "$3/localization/localization_data.json" >"$assets/localization/localization_data.json"
# Both texts changed, or the script below would check nothing new.
test "$(grep -c 'Tap a flask\\\\nto pick\|Stuck?\\\\nTap here' "$assets/localization/localization_data.json")" -eq 2
run forced_breaks.lvs --assets-dir "$assets"
echo "forced breaks: all checks passed"
