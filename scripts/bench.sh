#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them (not part of CI).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The straight knock-out benchmark runs its peer, an npm library, with node beside it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORN_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
for b in build/release/bench/*_bench; do
  [ -x "$b" ] || continue
  # The start-up and the entries pane's switch show windows: without a display they run on a
  # virtual one.
  if [[ "$(basename "$b")" =~ ^(startup|entries_switch)_bench$ ]] && [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$b" "$@"
  else
    "$b" "$@"
  fi
done
