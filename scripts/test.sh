#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds QORN with the sanitizers and runs every
# test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Formatting first: a mis-formatted file fails at once, with the list of files.
bash scripts/check-format.sh
# The layering, before the build: no library includes or links one below it in the table of
# docs/architecture.md, nor links one it does not use, and no code outside the window code reaches
# wxWidgets or a window library (the check first proves on made-up trees that it fails on each
# kind of breach). The build compiles each library header on its own besides (cmake/
# QornHeaderCheck.cmake).
python3 scripts/check-layers.py --self-test
python3 scripts/check-layers.py
build=${QORN_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORN_SANITIZE=ON -DQORN_WERROR=ON
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Tests never touch the real home folder.
export HOME=$(mktemp -d)
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$build"
# Window tests need a display: without one they run under Xvfb. The server must not reset when
# its last client leaves (its default): a test starting while it resets cannot connect.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" --timeout 600
else
  ctest --output-on-failure -j "$(nproc)" --timeout 600
fi
# Once more, the test binaries without windows with their tests in a shuffled order, so that no
# test passes only because of the tests that ran before it; each binary in its four shards, in
# parallel, from its own folder as CTest runs it. The seed is printed: QORN_TEST_SHUFFLE_SEED=<seed>
# repeats the order. The benchmarks ran once in the CTest run above (label bench, through
# scripts/bench-once.py): they are not test binaries and are not run again here.
seed=${QORN_TEST_SHUFFLE_SEED:-$(((RANDOM << 15 | RANDOM) % 99999 + 1))}
echo "Shuffled run of the test binaries without windows, seed $seed"
ctest --show-only=json-v1 -LE gui |
  python3 -c '
import json, re, sys
binaries = {t["command"][0] for t in json.load(sys.stdin)["tests"] if t.get("command")}
for b in sorted(b for b in binaries if re.search(r"/qorn_\w+_tests$", b)):
    for shard in range(4):
        print(b, shard)' >shuffled-runs.txt
export QORN_SHUFFLE_SEED=$seed
# shellcheck disable=SC2016
xargs -P "$(nproc)" -L 1 bash -c '
  cd "$(dirname "$0")" &&
    out=$(GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=$1 timeout 900 "$0" --gtest_shuffle \
      --gtest_random_seed="$QORN_SHUFFLE_SEED" --gtest_brief=1 2>&1) ||
    { echo "$out"; echo "FAILED in shuffled order (seed $QORN_SHUFFLE_SEED): $0, shard $1"; exit 255; }' \
  <shuffled-runs.txt
echo "Shuffled run passed (seed $seed)"
