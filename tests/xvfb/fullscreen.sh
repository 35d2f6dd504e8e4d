# On a desktop (a window manager runs): Alt+Enter puts the game in borderless
# full screen, where the picture fills the screen pixel for pixel, and back
# into its window; the Enter of Alt+Enter is never the game's Enter, while
# Enter alone is. The desktop's own close key (Alt+F4) ends the game with
# exit code 0.
source "$(dirname "$0")/lib/common.bash"

fb_start_on_desktop "$1" "$2"
windowed="${FB_WW}x${FB_WH}"

wait_for_geometry() {
    local want=$1 start=$SECONDS
    while :; do
        fb_geometry
        [ "${FB_WW}x${FB_WH}+$FB_WX+$FB_WY" = "$want" ] && return 0
        ((SECONDS - start < 10)) ||
            fb_fail "the window is ${FB_WW}x${FB_WH}+$FB_WX+$FB_WY, expected $want"
        sleep 0.1
    done
}

xdotool key alt+Return
wait_for_geometry "$FB_FULL_SCREEN"
fb_wait_for_picture fullscreen "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 5 20
# A while later the title is still there: its Enter did not start a game.
sleep 1
fb_wait_for_picture fullscreen-still "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 5 20

xdotool key alt+Return
start=$SECONDS
until fb_geometry && [ "${FB_WW}x${FB_WH}" = "$windowed" ]; do
    ((SECONDS - start < 10)) || fb_fail "back from full screen the window is ${FB_WW}x${FB_WH}, expected $windowed"
    sleep 0.1
done
fb_wait_for_picture windowed-again "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
kill -0 "$FB_GAME_PID" || fb_fail "the game ended"

# Enter alone is the game's: the title's first entry starts a new game.
xdotool key Return
start=$SECONDS
while :; do
    shot=$(fb_shot new-game)
    (($(fb_diff "$shot" "$(fb_expected_title 101)" "${FB_WHOLE[@]}") > 300)) && break
    ((SECONDS - start < 20)) || fb_fail "Enter did not leave the title; see $shot"
    sleep 0.2
done

t0=$(date +%s%N)
xdotool key alt+F4
fb_wait_exit "$FB_GAME_PID" 10
ms=$((($(date +%s%N) - t0) / 1000000))
fb_log "Alt+F4: exit code $FB_EXIT after $ms ms"
((FB_EXIT == 0)) || fb_fail "exit code $FB_EXIT"
((ms < 2000)) || fb_fail "closing took $ms ms"
fb_log "ok"
