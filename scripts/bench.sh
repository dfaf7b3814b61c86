#!/usr/bin/env bash
# Builds the release preset and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
for b in $(find build/release/bench -type f -name "*_bench" -perm -u+x | sort); do
  echo "== $b"
  "$b" "$@"
done
