# The sound comes back when its server does. The game plays through a
# PulseAudio server of the script's own (a null sink, whose monitor the
# script records); the server is killed, as a crashed sound server is, and
# the game goes on silently; a new server starts, and within a few seconds
# the game's title music is heard again, with no key pressed.
source "$(dirname "$0")/lib/common.bash"

fb_need pulseaudio pulseaudio-utils
fb_use_game "$1" "$2"
fb_start_display

export XDG_RUNTIME_DIR=$FB_WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
export SDL_AUDIODRIVER=pulseaudio
PULSE_PID=

start_sound_server() {
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
        -L module-native-protocol-unix -L module-null-sink \
        --log-target=file:"$FB_WORK/pulse$1.log" >"$FB_WORK/pulse$1.out" 2>&1 &
    PULSE_PID=$!
    FB_PIDS+=("$PULSE_PID")
    local start=$SECONDS
    until pactl info >/dev/null 2>&1; do
        ((SECONDS - start < 20)) || fb_fail "the sound server did not start"
        sleep 0.1
    done
}

# Whether the null sink plays something other than silence: a second of it,
# recorded from its monitor.
heard() {
    local take=$FB_WORK/heard.raw
    timeout 1.5 parec -d null.monitor --raw --format=s16le --rate=44100 --channels=2 >"$take" 2>/dev/null || true
    local loud
    loud=$(tr -d '\000' <"$take" | wc -c)
    fb_log "$1: $(stat -c %s "$take") bytes recorded, $loud of them not zero"
    ((loud > 1000))
}

# Waits at most $2 seconds for the game's music to be heard.
wait_to_hear() {
    local start=$SECONDS
    until heard "$1"; do
        ((SECONDS - start < $2)) || fb_fail "$1: the game's music is not heard after $2 s"
    done
}

start_sound_server 1
game_log=$FB_WORK/game${#FB_PIDS[@]}.log  # fb_start_game's
fb_start_game
fb_find_window
fb_focus
fb_geometry
fb_wait_for_picture title "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
wait_to_hear "first server" 10

kill -KILL "$PULSE_PID"
wait "$PULSE_PID" 2>/dev/null || true
sleep 2
kill -0 "$FB_GAME_PID" 2>/dev/null || fb_fail "the game ended when the sound server went away"
grep -q "sound device went away" "$game_log" ||
    fb_fail "the game did not say that the sound went away"
fb_wait_for_picture title-silent "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20

start_sound_server 2
wait_to_hear "second server" 15
grep -q "sound is back" "$game_log" || fb_fail "the game did not say that the sound is back"

fb_xwin close "$FB_WID"
fb_wait_exit "$FB_GAME_PID" 10
((FB_EXIT == 0)) || fb_fail "exit code $FB_EXIT"
fb_log "ok"
