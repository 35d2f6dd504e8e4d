#!/usr/bin/env bash
# SDL2 and its companions for Windows, built and cached: tools/build/build-deps.sh windows.
exec "$(dirname "$0")/../build-deps.sh" windows
