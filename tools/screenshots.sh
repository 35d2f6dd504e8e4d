#!/usr/bin/env bash
# Builds the game and takes a picture of every screen under Xvfb:
#     tools/screenshots.sh [output folder]   (default /tmp/firstbell-shots)
# The contact sheet of the six rooms is also kept as docs/rooms.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-/tmp/firstbell-shots}")
tools/install-deps.sh
cmake --preset dev -DFIRSTBELL_TESTS=ON >/dev/null
cmake --build --preset dev --target screenshots
(cd assets && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" \
    ../build/dev/tools/screenshots "$out")
mkdir -p docs
cp "$out/rooms.png" docs/rooms.png
echo "docs/rooms.png"
