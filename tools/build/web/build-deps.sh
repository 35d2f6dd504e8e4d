#!/usr/bin/env bash
# SDL2 and its companions for the browser, built and cached: tools/build/build-deps.sh web.
exec "$(dirname "$0")/../build-deps.sh" web
