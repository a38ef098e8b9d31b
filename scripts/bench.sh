#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them (not part of CI).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORN_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
for b in build/release/bench/*_bench; do
  [ -x "$b" ] && "$b" "$@"
done
