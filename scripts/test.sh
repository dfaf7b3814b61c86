#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite through CTest.
# Usage: scripts/test.sh [preset ...]   (default: ci asan fuzz; ci is the dev build with warnings as
# errors; fuzz builds only the fuzz targets and runs each for 30 s, about nine minutes on two cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The code style first: it takes seconds and says at once what a build would not.
bash scripts/check-format.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(ci asan fuzz)
jobs=$(nproc 2>/dev/null || echo 2)
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
