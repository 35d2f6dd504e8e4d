# The game ends cleanly whatever ends it, and leaves nothing behind that
# would stop the next copy:
# - the X server going away ends it within a second, with exit code 1 and
#   one line on stderr;
# - SIGTERM, SIGINT and SIGHUP end it within a second with exit code 0, as a
#   closed window does, on the title, in play (the opening message up,
#   walking, the pause menu open) and while it is held (inactive);
# - after each, a copy started at once finds no claim left and opens its
#   window;
# - started with its standard descriptors closed, it runs normally, with
#   them on /dev/null;
# - a message to a pipe that nobody reads does not kill it (SIGPIPE).
# "Within a second" is measured from the moment the X server has gone, or
# the signal was sent, to the moment the game has gone: on an idle machine it
# takes a few tens of milliseconds, so a second leaves room for a busy one.
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
fb_start_display
# A copy that cannot reach the X server says so, rather than run unseen on
# another of SDL's drivers.
export SDL_VIDEODRIVER=x11

# The title is up in the window of copy $FB_GAME_PID.
title_up() {
    fb_find_window
    fb_focus
    fb_geometry
    fb_wait_for_picture "$1" "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
}

# A copy started at once finds no claim left and opens its window. (Only a
# copy of another test that runs at the same time, under the same user, may
# hold the claim: fb_start_game waits for it to end. A copy that has ended
# holds nothing: the kernel frees the claim with the process.)
next_copy() {
    fb_start_game
    title_up "after-$1"
}

# Waits for process $1 to end, within a second of t0; FB_EXIT has its code.
ended_within_a_second() {
    local label=$1 pid=$2 ms
    fb_wait_exit "$pid" 10
    ms=$((($(date +%s%N) - t0) / 1000000))
    fb_log "$label: exit code $FB_EXIT after $ms ms"
    ((ms < 1000)) || fb_fail "$label: the game took $ms ms to end"
}

# --- the display goes away ---------------------------------------------------
fb_start_game
title_up lost-display-before
log=$FB_WORK/game0.log
lines=$(wc -l <"$log")
kill "$FB_XVFB_PID"
wait "$FB_XVFB_PID" 2>/dev/null || true
t0=$(date +%s%N)
FB_XVFB_PID=
ended_within_a_second "display lost" "$FB_GAME_PID"
((FB_EXIT != 0)) || fb_fail "display lost: exit code 0"
said=$(tail -n +"$((lines + 1))" "$log")
fb_log "display lost: said \"$said\""
[ "$(wc -l <<<"$said")" -eq 1 ] && grep -q display <<<"$said" ||
    fb_fail "display lost: expected one line about the display, got: $said"

# A copy started right after finds no claim left.
fb_start_display
next_copy lost-display

# --- the closing signals ------------------------------------------------------
# After keys $3..., signal $2 ends the running copy within a second with exit
# code 0.
ends_on_signal() {
    local label=$1 signal=$2
    shift 2
    if (($# > 0)); then
        fb_keys "$@"
        sleep 1
    fi
    t0=$(date +%s%N)
    kill -s "$signal" "$FB_GAME_PID"
    ended_within_a_second "SIG$signal $label" "$FB_GAME_PID"
    ((FB_EXIT == 0)) || fb_fail "SIG$signal $label: exit code $FB_EXIT"
}

for signal in TERM INT HUP; do
    ends_on_signal "on the title" "$signal"
    next_copy "$signal"
done
# In play: with the opening message up, walking, and in the pause menu.
ends_on_signal "with the opening message" TERM Return
next_copy message
ends_on_signal "walking" INT Return Return Right
next_copy walking
ends_on_signal "in the pause menu" HUP Return Return Escape
next_copy menu
# While another window has the keyboard the game is held, and still ends.
fb_xwin unfocus
sleep 0.5
ends_on_signal "while held" HUP

# --- standard descriptors closed ----------------------------------------------
# As some launchers start a program. Without the guard the single-copy socket
# and the X connection took descriptors 1 and 2, and the first message went
# into the X connection.
fb_wait_until_no_copy_runs
(cd "$FB_GAME_DIR" && exec "$FB_BIN" "${FB_GAME_ARGS[@]}" <&- >&- 2>&-) &
FB_GAME_PID=$!
FB_PIDS+=("$FB_GAME_PID")
title_up closed-descriptors
for fd in 0 1 2; do
    target=$(readlink "/proc/$FB_GAME_PID/fd/$fd")
    [ "$target" = /dev/null ] || fb_fail "closed descriptors: descriptor $fd is $target, not /dev/null"
done
t0=$(date +%s%N)
kill -s TERM "$FB_GAME_PID"
ended_within_a_second "SIGTERM with closed descriptors" "$FB_GAME_PID"
((FB_EXIT == 0)) || fb_fail "closed descriptors: exit code $FB_EXIT"

# --- a pipe that nobody reads -------------------------------------------------
# No audio driver makes the game say so at start, into a pipe whose reader
# has already gone.
exec {deaf}> >(exec true)
sleep 0.5
fb_wait_until_no_copy_runs
(cd "$FB_GAME_DIR" && SDL_AUDIODRIVER=none-such exec "$FB_BIN" "${FB_GAME_ARGS[@]}" >&"$deaf" 2>&"$deaf") &
FB_GAME_PID=$!
FB_PIDS+=("$FB_GAME_PID")
exec {deaf}>&-
title_up deaf-pipe
sleep 1
kill -0 "$FB_GAME_PID" 2>/dev/null || {
    wait "$FB_GAME_PID" || code=$?
    fb_fail "with its output to a pipe nobody reads the game ended (status ${code:-0})"
}
t0=$(date +%s%N)
kill -s TERM "$FB_GAME_PID"
ended_within_a_second "SIGTERM after writing to a deaf pipe" "$FB_GAME_PID"
((FB_EXIT == 0)) || fb_fail "deaf pipe: exit code $FB_EXIT"
fb_log "ok"
