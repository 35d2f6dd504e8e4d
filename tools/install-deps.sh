#!/usr/bin/env bash
# Installs what building, playing and testing the game need on Debian.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-utils imagemagick openbox pulseaudio pulseaudio-utils
  appstream desktop-file-utils gettext
  python3 python3-pil python3-numpy fonts-ipafont-gothic fonts-ipafont-mincho lame
  clang libclang-rt-dev clang-format
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The browser test's Node packages, as tests/web/package-lock.json pins them.
cd "$(dirname "$0")/../tests/web"
if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund >&2
  cp package-lock.json node_modules/.installed-lock.json
fi
