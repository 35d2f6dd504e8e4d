# The real game in a real window: it shows the title letterboxed in a window
# of any size, the arrow keys move the title cursor, and Enter on the third
# entry quits with exit code 0.
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
fb_start_display
fb_start_game
fb_find_window
fb_focus
fb_geometry
fb_log "window ${FB_WW}x${FB_WH} at $FB_WX,$FB_WY; drawing area ${FB_BW}x${FB_BH} at $FB_BX,$FB_BY"
((FB_WW <= SCREEN_WIDTH && FB_WH <= SCREEN_HEIGHT)) || fb_fail "the window does not fit on the screen"

# The title with the cursor on the first entry (x = cursor / 2, y = cursor * 8).
title101=$(fb_expected_title 101)
title113=$(fb_expected_title 113)
title125=$(fb_expected_title 125)
cursorArea=(40 800 80 250)  # all three cursor places
fb_wait_for_picture title "$title101" "${FB_WHOLE[@]}" 20 20
fb_wait_for_picture title "$title101" "${cursorArea[@]}" 20 20
(($(fb_diff "$FB_LAST_SHOT" "$title113" "${cursorArea[@]}") > 20)) ||
    fb_fail "the cursor cannot be told apart from its next place"

# A window of another shape: the picture keeps its aspect, with black bars.
xdotool windowsize --sync "$FB_WID" 1200 900
fb_geometry
((FB_BW == 1200 && FB_BH == 675 && FB_BY == FB_WY + 112)) || fb_fail "unexpected letterbox"
title101=$(fb_expected_title 101)
title113=$(fb_expected_title 113)
title125=$(fb_expected_title 125)
fb_wait_for_picture letterboxed "$title101" "${FB_WHOLE[@]}" 20 20
bars=$(convert "$FB_LAST_SHOT" \
    \( +clone -crop "1200x112+$FB_WX+$FB_WY" +repage \) -delete 0 \
    -format '%[fx:maxima.r*255+maxima.g*255+maxima.b*255]' info:)
[ "${bars%.*}" = 0 ] || fb_fail "the bar above the picture is not black ($bars)"

# One tap of Down moves the cursor one entry, a second tap one more.
xdotool key Down
fb_wait_for_picture cursor-second "$title113" "${cursorArea[@]}" 20 20
(($(fb_diff "$FB_LAST_SHOT" "$title101" "${cursorArea[@]}") > 20)) ||
    fb_fail "the cursor did not leave the first entry"
xdotool key Down
fb_wait_for_picture cursor-third "$title125" "${cursorArea[@]}" 20 20

# Enter on the third entry quits: the title's own wait and the waits between
# the phases make about 1.4 s.
t0=$(date +%s%N)
xdotool key Return
fb_wait_exit "$FB_GAME_PID" 10
ms=$((($(date +%s%N) - t0) / 1000000))
fb_log "exit code $FB_EXIT after $ms ms"
((FB_EXIT == 0)) || fb_fail "exit code $FB_EXIT"
((ms >= 1200 && ms <= 8000)) || fb_fail "quitting took $ms ms, expected about 1400"
fb_log "ok"
