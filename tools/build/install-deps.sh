#!/usr/bin/env bash
# Installs what building, playing and testing the game need on Debian.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-utils imagemagick openbox pulseaudio pulseaudio-utils weston
  appstream desktop-file-utils gettext
  python3 python3-pil python3-numpy python3-fonttools fonts-mplus fonts-ipafont-gothic fonts-ipafont-mincho lame
  clang libclang-rt-dev clang-format
  emscripten chromium brotli zopfli node-terser node-clean-css
)

source "$(dirname "$0")/../lib/apt.bash"
apt_install "${packages[@]}"

# The browser test's Node packages, as tests/web/package-lock.json pins them.
cd "$(dirname "$0")/../../tests/web"
if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund >&2
  cp package-lock.json node_modules/.installed-lock.json
fi
