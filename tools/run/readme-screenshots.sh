#!/usr/bin/env bash
# Takes the README's pictures from the real game in a real window on Xvfb:
#   docs/title.png   the title screen
#   docs/room.png    the classroom, after the opening message is closed
# Usage: tools/run/readme-screenshots.sh [path/to/firstbell]
# (default: builds the Linux release with the package preset).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
FB_SHOTS=$root/build-pkg/shots
source tests/xvfb/lib/common.bash
fb_need xvfb xauth xdotool x11-utils imagemagick

bin=${1:-}
if [ -z "$bin" ]; then
    tools/build/install-deps.sh
    cmake --preset package >/dev/null
    cmake --build --preset package -j 2 --target firstbell
    bin=build-pkg/src/firstbell
fi
bin=$(readlink -f "$bin")

fb_start_display
fb_wait_until_no_copy_runs 300
(cd assets && SDL_AUDIODRIVER=dummy exec "$bin" --lang ja) >"$FB_WORK/game.log" 2>&1 &
pid=$!
FB_PIDS+=("$pid")
fb_find_window 30 "$pid"
fb_focus
fb_wait_for_top title assets/RuvoImg/Title.png 30

save() {  # shot name: the drawing area, halved
    convert "$1" -crop "${FB_BW}x${FB_BH}+$FB_BX+$FB_BY" +repage \
        -filter Lanczos -resize "$((SCREEN_WIDTH / 2))x$((SCREEN_HEIGHT / 2))!" -strip "docs/$2.png"
    fb_log "docs/$2.png"
}
mkdir -p docs
sleep 1
save "$(fb_shot title)" title

# A new game opens on the classroom with a message; close it and let the
# pupil take a few steps.
fb_keys Return
sleep 2
fb_keys Return
xdotool keydown Left
sleep 0.6
xdotool keyup Left
sleep 1
save "$(fb_shot room)" room

kill "$pid" 2>/dev/null || true
fb_log "ok"
