#!/usr/bin/env bash
# Takes the README's pictures from the real game in a real window on Xvfb:
#   docs/title.png   the title screen
#   docs/room.png    the classroom, after the opening message is closed
# Usage: tools/package-screenshots.sh [path/to/firstbell]
# (default: builds the Linux release with the package preset).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
PK_SHOTS=$root/build-pkg/shots
source tests/package/lib.bash
pk_need xvfb xauth xdotool x11-utils imagemagick

bin=${1:-}
if [ -z "$bin" ]; then
    tools/install-deps.sh
    cmake --preset package >/dev/null
    cmake --build --preset package -j 2 --target firstbell
    bin=build-pkg/src/firstbell
fi
bin=$(readlink -f "$bin")

pk_start_display
pk_wait_no_other_copy 300
(cd assets && SDL_AUDIODRIVER=dummy exec "$bin") >"$PK_WORK/game.log" 2>&1 &
pid=$!
PK_PIDS+=("$pid")
pk_find_window 30 "$pid"
pk_focus
pk_wait_for_picture title assets/RuvoImg/Title.png 30

save() {  # shot name: the drawing area, halved
    convert "$1" -crop "${PK_BW}x${PK_BH}+$PK_BX+$PK_BY" +repage \
        -filter Lanczos -resize 960x540! -strip "docs/$2.png"
    pk_log "docs/$2.png"
}
mkdir -p docs
sleep 1
save "$(pk_shot title)" title

# A new game opens on the classroom with a message; close it and let the
# pupil take a few steps.
pk_keys Return
sleep 2
pk_keys Return
xdotool keydown Left
sleep 0.6
xdotool keyup Left
sleep 1
save "$(pk_shot room)" room

kill "$pid" 2>/dev/null || true
pk_log "ok"
