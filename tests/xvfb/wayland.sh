# The game on a Wayland desktop without a graphics processor: the CPU draws
# and SDL puts the window's pixels on the compositor its own way.
# - the title shows;
# - the compositor going away ends the game within a second, with exit
#   code 1 and one line on stderr naming the display, as a lost X server
#   does;
# - SIGTERM still ends it with exit code 0 and nothing said.
# The compositor is weston, shown in a window of the script's X server: its
# kiosk shell gives the game's window the whole of its output, at the X
# server's top left, so the screenshots see the drawing area where they
# see weston's window.
source "$(dirname "$0")/lib/common.bash"

fb_need weston
fb_use_game "$1" "$2"
fb_start_display

export XDG_RUNTIME_DIR=$FB_WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=firstbell-test SDL_VIDEODRIVER=wayland FIRSTBELL_PRESENTER=cpu
WESTON_PID=

# Half the drawing area's size: the scaling is tested too, and less to draw.
start_compositor() {
    weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --idle-time=0 \
        --socket="$WAYLAND_DISPLAY" --width=$((SCREEN_WIDTH / 2)) --height=$((SCREEN_HEIGHT / 2)) \
        >"$FB_WORK/weston$1.log" 2>&1 &
    WESTON_PID=$!
    FB_PIDS+=("$WESTON_PID")
    local start=$SECONDS
    until [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && FB_WID=$(xdotool search --class '^Weston Compositor$'); do
        ((SECONDS - start < 20)) || fb_fail "weston did not start"
        sleep 0.1
    done
}

# A copy of the game on a compositor of its own, showing the title; what it
# writes goes to GAME_LOG, of which it has written `lines` lines by then.
start_on_wayland() {
    start_compositor "$1"
    fb_start_game
    GAME_LOG=$FB_WORK/game$((${#FB_PIDS[@]} - 1)).log
    fb_geometry
    fb_wait_for_picture "$1" "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
    lines=$(wc -l <"$GAME_LOG")
}

# Waits for the game to end, within a second of t0; FB_EXIT has its code,
# `said` what it wrote since it showed the title.
ended_within_a_second() {
    local label=$1 ms
    fb_wait_exit "$FB_GAME_PID" 10
    ms=$((($(date +%s%N) - t0) / 1000000))
    said=$(tail -n +"$((lines + 1))" "$GAME_LOG")
    fb_log "$label: exit code $FB_EXIT after $ms ms, said \"$said\""
    ((ms < 1000)) || fb_fail "$label: the game took $ms ms to end"
}

# --- the compositor goes away --------------------------------------------
start_on_wayland lost-compositor
kill -KILL "$WESTON_PID"
wait "$WESTON_PID" 2>/dev/null || true
t0=$(date +%s%N)
ended_within_a_second "compositor lost"
((FB_EXIT == 1)) || fb_fail "compositor lost: exit code $FB_EXIT, not 1"
[ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "display $WAYLAND_DISPLAY .*lost" <<<"$said" ||
    fb_fail "compositor lost: expected one line about display $WAYLAND_DISPLAY, got: $said"

# --- a closing signal -----------------------------------------------------
start_on_wayland signal
t0=$(date +%s%N)
kill -TERM "$FB_GAME_PID"
ended_within_a_second SIGTERM
((FB_EXIT == 0)) || fb_fail "SIGTERM: exit code $FB_EXIT"
[ -z "$said" ] || fb_fail "SIGTERM: the game said \"$said\""
fb_log "ok"
