#!/usr/bin/env bash
# The window benchmarks, the game against a bare SDL2 program in the same run, under Xvfb
# (a display of its own, software rendering as on a machine without graphics acceleration):
#   - start to the first frame on screen and peak memory (`--frames 1`, median of RUNS);
#   - CPU of a still game screen and of pours animating (autoplay's demo), against the bare
#     program presenting at 60 frames per second;
# each with the renderer the game picks itself and with the graphics stack (--renderer gpu);
#   - the shared libraries mapped once the first frame is on screen, the game's beyond the bare
#     program's named.
# Usage: scripts/bench-window.sh [RUNS] [SECONDS]   (default 15 runs, 10 s of CPU)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
seconds=${2:-10}
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${LUMIVAR_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
  --target lumivar lumivar-bare-window lumivar-window-bench
bin=build/release
game=$PWD/$bin/app/lumivar
bare=$PWD/$bin/bench/app/lumivar-bare-window
bench=$PWD/$bin/bench/app/lumivar-window-bench
work=$(mktemp -d)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-alsa} LUMIVAR_LOG_LEVEL=warn
# A player past the tutorial (whose pointer moves) outside the consent regions, whatever this
# machine's locale: the still screen is a level at rest.
game_region=(--region US)
printf 'goto 8\nsettle\nquit\n' | "$game" --script - --data-dir "$work/data" "${game_region[@]}" >/dev/null
# auto draws in software on a machine without a graphics card; gpu through the graphics stack.
for renderer in auto gpu; do
  echo "== start (--renderer $renderer)"
  "$bench" start "$runs" "$bare" "$game" --data-dir "$work/data" --renderer "$renderer" "${game_region[@]}"
  echo "== still game screen (--renderer $renderer)"
  "$bench" cpu 3 "$seconds" "$bare" "$game" --data-dir "$work/data" --renderer "$renderer" "${game_region[@]}"
  # Offline no ad comes between the levels: the pours themselves. Online, the autoplay's wins
  # bring interstitials, whose animated screens are measured with them.
  for network in offline online; do
    extra=()
    [ "$network" = offline ] && extra=(--offline)
    echo "== pours animating, autoplay $network (--renderer $renderer)"
    rm -rf "$work/play"
    cp -r "$work/data" "$work/play"
    "$bench" cpu 3 "$seconds" "$bare" "$game" --data-dir "$work/play" --autoplay 1000 --renderer "$renderer" \
      "${game_region[@]}" "${extra[@]}"
  done
done
echo "== libraries mapped"
"$bench" libraries 2 "$bare" "$game" --data-dir "$work/data" "${game_region[@]}"
