#!/usr/bin/env bash
# Stores the program's icon already rasterised (shell/program_icon_pixels.cpp): runs the icon's
# window test in its writing mode, which rasterises share/icons/qorn.svg at the icon's sizes with
# wxWidgets' SVG support, as the program shows it, and writes the file anew. Run it after changing
# the drawing (the icon's test fails until then) and commit the file; the build uses it as it is
# committed and needs no display. Builds the shell's test binary in the debug tree (or
# QORN_BUILD_DIR); without a display it runs it under xvfb-run (Debian package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QORN_BUILD_DIR:-build/debug}
cmake --build "$build" --target qorn_shell_tests
display=()
if [ -z "${DISPLAY:-}" ]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
QORN_WRITE_PROGRAM_ICON_PIXELS="$PWD/shell/program_icon_pixels.cpp" "${display[@]}" \
  "$build/tests/shell/qorn_shell_tests" \
  --gtest_filter=ProgramIconPictures.AreTheDrawingRasterisedAtEachSize
echo "make-program-icon-pixels: wrote shell/program_icon_pixels.cpp; rebuild to use it"
