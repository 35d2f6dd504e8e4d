# On a desktop (a window manager runs), starting the game again while it runs
# shows the running game: minimised, it is restored; behind another window,
# it is raised; either way it gets the keyboard, full screen stays full
# screen, and the second copy ends at once with exit code 0 and no window.
source "$(dirname "$0")/lib/common.bash"

fb_start_on_desktop "$1" "$2"
first=$FB_GAME_PID
windowed="${FB_WW}x${FB_WH}+$FB_WX+$FB_WY"

# Starts a second copy: it must end at once, with exit code 0 and no window
# of its own.
start_again() {
    local t0 ms windows
    t0=$(date +%s%N)
    fb_start_game --beside
    fb_wait_exit "$FB_GAME_PID" 10
    ms=$((($(date +%s%N) - t0) / 1000000))
    fb_log "$1: the second copy ended with exit code $FB_EXIT after $ms ms"
    ((FB_EXIT == 0)) || fb_fail "$1: the second copy exited with $FB_EXIT"
    ((ms < 2000)) || fb_fail "$1: the second copy took $ms ms to end"
    windows=$(xdotool search --name '^firstbell$' | wc -l)
    ((windows == 1)) || fb_fail "$1: $windows windows named firstbell"
    kill -0 "$first" || fb_fail "$1: the first copy ended"
}

# Waits until the game's window is the one with the keyboard, is where it
# was ($2: WxH+X+Y) and shows its title.
wait_in_front() {
    local start=$SECONDS
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$FB_WID" ] &&
          xwininfo -id "$FB_WID" | grep -q 'Map State: IsViewable' &&
          fb_geometry && [ "${FB_WW}x${FB_WH}+$FB_WX+$FB_WY" = "$2" ]; do
        ((SECONDS - start < 10)) ||
            fb_fail "$1: the game did not come to the front (window ${FB_WW}x${FB_WH}+$FB_WX+$FB_WY)"
        sleep 0.1
    done
    fb_wait_for_picture "$1" "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
}

# Another program's window over the whole screen, with the keyboard.
cover() {
    xmessage -geometry "$FB_FULL_SCREEN" -name cover "another program" &
    FB_OTHER_PIDS+=($!)
    COVER_PID=$!
    local wid
    wid=$(timeout 20 xdotool search --sync --onlyvisible --classname '^cover$') ||
        fb_fail "the covering window did not appear"
    wid=${wid%%$'\n'*}
    xdotool windowactivate --sync "$wid" || fb_fail "cannot activate the covering window"
    [ "$(xdotool getactivewindow)" != "$FB_WID" ] || fb_fail "the game still has the keyboard"
}
uncover() { kill "$COVER_PID" 2>/dev/null || true; }

# Minimised.
xdotool windowminimize --sync "$FB_WID" || fb_fail "cannot minimise the window"
start_again minimised
wait_in_front restored "$windowed"

# Behind another window.
cover
start_again behind
wait_in_front raised "$windowed"
uncover

# Full screen, behind another window: it comes forward still full screen.
xdotool windowactivate --sync "$FB_WID"
xdotool key alt+Return
start=$SECONDS
until fb_geometry && [ "${FB_WW}x${FB_WH}+$FB_WX+$FB_WY" = "$FB_FULL_SCREEN" ]; do
    ((SECONDS - start < 10)) || fb_fail "the game did not go full screen"
    sleep 0.1
done
cover
start_again "full screen"
wait_in_front "full-screen" "$FB_FULL_SCREEN"
uncover

# The first copy still closes as usual.
fb_xwin close "$FB_WID"
fb_wait_exit "$first" 10
((FB_EXIT == 0)) || fb_fail "the first copy exited with $FB_EXIT"
fb_log "ok"
