# The chase shown as well as heard, in a real window: the recorded
# playthrough played on the real backend (the game driver) as far as its
# first chase, and a screenshot there. With no sound device (an audio driver
# that does not exist) the caption shows at the upper left; with one (SDL's
# dummy driver) it does not, unless --captions on asks for it.
# Needs FB_GAME_DRIVER and FB_RECORD_PLAYTHROUGH (the test's environment).
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
[ -x "${FB_GAME_DRIVER:-}" ] && [ -x "${FB_RECORD_PLAYTHROUGH:-}" ] ||
    fb_fail "FB_GAME_DRIVER and FB_RECORD_PLAYTHROUGH must name the test programs"
keys=$FB_WORK/playthrough.keys
(cd "$FB_GAME_DIR" && "$FB_RECORD_PLAYTHROUGH" "$keys") >"$FB_WORK/record.log" 2>&1 ||
    fb_fail "cannot record the playthrough"

# The caption's box (its text starts at 24, 24 in the drawing area) and its
# colour; how many of the box's pixels on screen have that colour.
caption_pixels() {
    local shot=$1
    local x=$((FB_BX + 16 * FB_BW / SCREEN_WIDTH)) y=$((FB_BY + 16 * FB_BH / SCREEN_HEIGHT))
    local w=$((480 * FB_BW / SCREEN_WIDTH)) h=$((44 * FB_BH / SCREEN_HEIGHT))
    convert "$shot" -crop "${w}x$h+$x+$y" +repage -fuzz 18% -fill white -opaque 'rgb(255,220,140)' \
        -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Plays to the 90th frame of the first chase with audio driver $2 and the
# driver's arguments after it; the count of caption pixels into $seen.
seen=0
chase() {
    local label=$1 driver=$2
    shift 2
    local log=$FB_WORK/$label.log
    fb_wait_until_no_copy_runs
    # Each run on an X server of its own: nothing of the last run's window
    # (its keyboard focus going back to the screen) reaches this one.
    if [ -n "$FB_XVFB_PID" ]; then
        kill "$FB_XVFB_PID" 2>/dev/null || true
        wait "$FB_XVFB_PID" 2>/dev/null || true
        FB_XVFB_PID=
    fi
    fb_start_display
    (cd "$FB_GAME_DIR" && SDL_AUDIODRIVER=$driver exec "$FB_GAME_DRIVER" play "$keys" \
        --freeze-in-chase 90 "$@") >"$log" 2>&1 &
    local pid=$!
    FB_PIDS+=("$pid")
    # The game holds while its window has no keyboard. (Given without
    # waiting long: a window that has just gone would keep xdotool waiting.)
    fb_find_window 20 "$pid"
    timeout 5 xdotool windowfocus --sync "$FB_WID" >/dev/null 2>&1 || true
    local start=$SECONDS
    until grep -q '^frozen ' "$log"; do
        kill -0 "$pid" 2>/dev/null || fb_fail "$label: the game ended before its first chase"
        ((SECONDS - start < 120)) || fb_fail "$label: no chase within 120 s"
        sleep 0.2
    done
    fb_geometry
    local shot
    shot=$(fb_shot "$label")
    seen=$(caption_pixels "$shot") || fb_fail "$label: cannot measure $shot"
    fb_log "$label: $(grep '^frozen ' "$log"), $seen caption pixels; see $shot"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

chase no-sound-device firstbell-no-such-driver
grep -q 'no audio' "$FB_WORK/no-sound-device.log" || fb_fail "a sound device opened after all"
((seen > 150)) || fb_fail "no caption without a sound device ($seen pixels)"
chase with-sound dummy
((seen < 20)) || fb_fail "a caption though the game is heard ($seen pixels)"
chase with-sound-asked dummy --captions on
((seen > 150)) || fb_fail "no caption though --captions on asked for it ($seen pixels)"
chase no-sound-device-off firstbell-no-such-driver --captions off
((seen < 20)) || fb_fail "a caption though --captions off asked for none ($seen pixels)"
fb_log "ok"
