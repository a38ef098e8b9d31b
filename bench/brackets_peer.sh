#!/usr/bin/env bash
# Runs the peer of the straight knock-out benchmark (brackets_peer.js) with node. The peer library
# is installed once with npm into a folder outside the sources: $QORN_PEER_DIR, by default
# qorn-bench-peer in the temporary folder.
#   bash bench/brackets_peer.sh <entrants> [warm-up runs] [measured runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="${QORN_PEER_DIR:-${TMPDIR:-/tmp}/qorn-bench-peer}"
if [ ! -f "$dir/node_modules/brackets-manager/package.json" ] ||
   [ ! -f "$dir/node_modules/brackets-memory-db/package.json" ]; then
  mkdir -p "$dir"
  (cd "$dir" && npm install --no-audit --no-fund --silent \
      brackets-manager@1.11.1 brackets-memory-db@1.0.6) >&2
fi
exec node "$here/brackets_peer.js" "$dir/node_modules" "$@"
