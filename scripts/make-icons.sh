#!/usr/bin/env bash
# Renders the program's icon (share/icons/qorn.svg) into the PNG sizes of the desktop's icon theme
# (share/icons/hicolor/<n>x<n>/apps/qorn.png). Run by hand after changing the drawing; the build
# uses the files as they are committed. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for n in 16 24 32 48 64 128 256; do
  mkdir -p "share/icons/hicolor/${n}x${n}/apps"
  rsvg-convert -w "$n" -h "$n" share/icons/qorn.svg -o "share/icons/hicolor/${n}x${n}/apps/qorn.png"
done
