# A second copy started while one runs shows nothing and ends at once with
# exit code 0; the first goes on. Once the first has ended, a new copy starts
# normally (the claim dies with its holder and leaves nothing behind).
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
fb_start_display

fb_start_game
first=$FB_GAME_PID
fb_find_window
fb_focus
fb_geometry
fb_wait_for_picture first "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20

t0=$(date +%s%N)
fb_start_game --beside
second=$FB_GAME_PID
fb_wait_exit "$second" 10
ms=$((($(date +%s%N) - t0) / 1000000))
fb_log "second copy: exit code $FB_EXIT after $ms ms"
((FB_EXIT == 0)) || fb_fail "the second copy exited with $FB_EXIT"
((ms < 2000)) || fb_fail "the second copy took $ms ms to end"
windows=$(xdotool search --name '^firstbell$' | wc -l)
((windows == 1)) || fb_fail "$windows windows named firstbell, expected the first copy's only"
kill -0 "$first" || fb_fail "the first copy ended"
fb_wait_for_picture first-still "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20

# The first quits from its menu: Down, Down, Enter on the third entry.
xdotool key Down
fb_wait_for_picture first-cursor-second "$(fb_expected_title 113)" 40 800 80 250 20 20
xdotool key Down
fb_wait_for_picture first-cursor-third "$(fb_expected_title 125)" 40 800 80 250 20 20
xdotool key Return
fb_wait_exit "$first" 10
((FB_EXIT == 0)) || fb_fail "the first copy exited with $FB_EXIT"

# Now a copy starts again.
fb_start_game
fb_find_window
fb_focus
fb_geometry
fb_wait_for_picture third "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
fb_xwin close "$FB_WID"
fb_wait_exit "$FB_GAME_PID" 10
((FB_EXIT == 0)) || fb_fail "the new copy exited with $FB_EXIT"
fb_log "ok"
