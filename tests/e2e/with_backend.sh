#!/bin/sh
# Plays a script against the local backend server: starts the server on a free loopback port
# with the given remote configuration, points the game at it with --server, and stops the server.
# Usage: with_backend.sh LUMIVAR SERVER CONFIG SCRIPT DATA_DIR [GAME OPTIONS...]
set -u
lumivar=$1 backend=$2 config=$3 script=$4 data=$5
shift 5
rm -rf "$data" && mkdir -p "$data"
"$backend" --port 0 --remote-config "$config" > "$data/server.out" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
address=
for _ in $(seq 1 200); do
  address=$(sed -n 's/^listening on //p' "$data/server.out")
  [ -n "$address" ] && break
  sleep 0.05
done
if [ -z "$address" ]; then echo "the backend server did not start:"; cat "$data/server.out"; exit 1; fi
LUMIVAR_LOG_LEVEL=warn "$lumivar" --script "$script" --data-dir "$data/game" --server "$address" "$@"
