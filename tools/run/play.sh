#!/usr/bin/env bash
# Builds the game and plays it. The game reads its pictures, sounds and maps
# relative to the working directory, so it runs from the assets folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/build/install-deps.sh
cmake --preset dev -DFIRSTBELL_TESTS=OFF >/dev/null
cmake --build --preset dev --target firstbell
cd assets
exec ../build/dev/src/firstbell
