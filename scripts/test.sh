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
# Every test binary runs its tests in a shuffled order, a new one each run, so that no test passes
# only because of the tests that ran before it in its process (GoogleTest reads the order from
# GTEST_SHUFFLE and GTEST_RANDOM_SEED; every shard of a binary gets the same seed, so each test
# still runs once). The seed is printed: QORN_TEST_SHUFFLE_SEED=<seed> repeats the order, as does
# `--gtest_shuffle --gtest_random_seed=<seed>` on one binary.
seed=${QORN_TEST_SHUFFLE_SEED:-$(((RANDOM << 15 | RANDOM) % 99999 + 1))}
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
echo "Tests run in a shuffled order, seed $seed"
# Window tests need a display: without one they run under Xvfb. The server must not reset when
# its last client leaves (its default): a test starting while it resets cannot connect.
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
else
  ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "Tests FAILED in the shuffled order of seed $seed (QORN_TEST_SHUFFLE_SEED=$seed repeats it)"
  exit "$status"
fi
echo "Tests passed in the shuffled order of seed $seed"
