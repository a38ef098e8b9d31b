#!/usr/bin/env bash
# Installs what is missing, builds QORN and starts it. Arguments go to the program (a document to
# open). Without a display the program runs under Xvfb, which this script says.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QORN_APP_BUILD_DIR:-build/app}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORN_BUILD_TESTS=OFF -DQORN_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target qorn
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting QORN under Xvfb (a virtual display; nothing will be visible)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/qorn" "$@"
fi
exec "$build/bin/qorn" "$@"
