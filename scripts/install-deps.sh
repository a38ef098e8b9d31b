#!/usr/bin/env bash
# Installs, on Debian 12, every package that building and testing QORN needs. Does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache lld pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libcrypto++-dev zlib1g-dev libhpdf-dev poppler-utils libcurl4-openssl-dev
  libwxgtk3.2-dev libx11-dev xvfb xauth fonts-dejavu-core adwaita-icon-theme
  libgtk-3-dev  # only the window tests compile against it (the toolkit calls' signatures)
  dpkg-dev desktop-file-utils shared-mime-info libglib2.0-bin
  python3-html5lib chromium openbox x11-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
