# Closing the window the way a desktop does (its close button sends the
# window a WM_DELETE_WINDOW message) ends the game promptly with exit code 0:
# on the title, whose frames are mostly a wait, and while the window is
# inactive, when the game is held.
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
fb_start_display

close_and_time() {
    local label=$1 t0 ms
    t0=$(date +%s%N)
    fb_xwin close "$FB_WID"
    fb_wait_exit "$FB_GAME_PID" 10
    ms=$((($(date +%s%N) - t0) / 1000000))
    fb_log "$label: exit code $FB_EXIT after $ms ms"
    ((FB_EXIT == 0)) || fb_fail "$label: exit code $FB_EXIT"
    # Quitting from the menu takes 1.4 s of waits; a close skips them all.
    ((ms < 1000)) || fb_fail "$label: closing took $ms ms"
}

# On the title.
fb_start_game
fb_find_window
fb_focus
fb_geometry
fb_wait_for_picture title "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
close_and_time "title"

# While another program has the keyboard: the game is held, and a close
# still ends it.
fb_start_game
fb_find_window
fb_focus
fb_geometry
fb_wait_for_picture title-again "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
fb_xwin unfocus
sleep 1
kill -0 "$FB_GAME_PID" || fb_fail "the game ended when it lost the keyboard"
close_and_time "inactive"
fb_log "ok"
