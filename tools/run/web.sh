#!/usr/bin/env bash
# Builds the browser version of the game (WebAssembly, with Debian's
# emscripten) and serves it on this machine:
#
#   tools/run/web.sh            build, then serve at http://127.0.0.1:8000 (Ctrl+C ends)
#   tools/run/web.sh --build    build only; prints the folder as its last line
#
# The folder (build-web/site) is what any static host serves: index.html,
# page.js, firstbell.js, .wasm and .data, and the licences. The browser builds
# of SDL2 and its companions come from tools/build/build-deps.sh web, cached
# machine-wide after the first build. PORT chooses another port.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${FIRSTBELL_JOBS:-2}
port=${PORT:-8000}
source "tools/build/web/env.sh"

deps=$(tools/build/build-deps.sh web | tail -1)
cmake --preset web -DFIRSTBELL_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web -j "$jobs"
site=build-web/site
rm -rf "$site"
cmake --install build-web --prefix "$site" >/dev/null

if [ "${1:-}" = "--build" ]; then
  echo "$PWD/$site"
  exit 0
fi
echo "firstbell: http://127.0.0.1:$port"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
