# On a desktop without a graphics processor (the CPU draws into the window's
# surface, which SDL makes anew at every size change): the window made small
# and back before the game looks at its events, bursts of sizes, and
# Alt+Enter pressed twice back to back, each ending at the window's own size
# with the title's unchanged frame, which the game does not draw again. The
# whole title must be in the window each time, not a black window.
source "$(dirname "$0")/lib/common.bash"

fb_start_on_desktop "$1" "$2"
w=$FB_WW h=$FB_WH

for round in 1 2 3; do
    xdotool windowsize "$FB_WID" 800 450 windowsize "$FB_WID" "$w" "$h"
    sleep 0.5
    fb_geometry
    fb_wait_for_picture "small-and-back-$round" "$(fb_expected_title 101)" 0 0 1920 1080 20 10
done

for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool windowsize "$FB_WID" $((640 + i * 40)) $((360 + i * 30))
done
xdotool windowsize "$FB_WID" "$w" "$h"
sleep 0.5
fb_geometry
fb_wait_for_picture burst "$(fb_expected_title 101)" 0 0 1920 1080 20 10

for round in 1 2 3; do
    xdotool key alt+Return key alt+Return
    sleep 1
    fb_geometry
    [ "${FB_WW}x$FB_WH" = "${w}x$h" ] || fb_fail "after Alt+Enter twice the window is ${FB_WW}x$FB_WH"
    fb_wait_for_picture "full-screen-twice-$round" "$(fb_expected_title 101)" 0 0 1920 1080 20 10
done
kill -0 "$FB_GAME_PID" || fb_fail "the game ended"
fb_log "ok"
