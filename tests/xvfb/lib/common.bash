# The one library of the scripts that watch the real game in a real window:
# the real-window tests (tests/xvfb), the package smoke tests
# (tests/package) and the README's pictures (tools/run/readme-screenshots.sh).
#
# Each script gets an X server of its own (Xvfb the size of the drawing area,
# no window manager unless it starts one), a scratch folder, and helpers to
# start the game, find and focus its window, locate the drawing area in it
# (the game's letterbox), take screenshots and compare them with the pictures
# the game draws.
# Screenshots are kept in $FB_SHOTS (default /tmp/firstbell-shots) to be
# looked at. With FB_KEEP_WORK=1 the scratch folder (the game's output among
# it) is kept too.

set -euo pipefail

FB_NAME=$(basename "$0" .sh)
FB_LIB=$(dirname "${BASH_SOURCE[0]}")
# The school's numbers (SCREEN_WIDTH, SCREEN_HEIGHT, TILE_SIZE, ...), and
# Debian's packages (apt_install).
source "$FB_LIB/../../../tools/lib/school.bash"
source "$FB_LIB/../../../tools/lib/apt.bash"
# The whole drawing area (x y w h), and the whole screen as X writes it.
FB_WHOLE=(0 0 "$SCREEN_WIDTH" "$SCREEN_HEIGHT")
FB_FULL_SCREEN="${SCREEN_WIDTH}x${SCREEN_HEIGHT}+0+0"
FB_SHOTS=${FB_SHOTS:-/tmp/firstbell-shots}
FB_WORK=$(mktemp -d "/tmp/firstbell-$FB_NAME.XXXXXX")
FB_XVFB_PID=
FB_PIDS=()          # every process the script started, ended on the way out
FB_CLEANUP_HOOK=    # a function to run on the way out, before Xvfb ends
mkdir -p "$FB_SHOTS"
# The player's settings (F1) in the scratch folder, never the user's own: a
# script starts from the defaults, and what it sets goes with the folder.
export XDG_CONFIG_HOME=$FB_WORK/config

fb_log() { echo "[$FB_NAME] $(date +%T) $*"; }
fb_fail() {
    echo "[$FB_NAME] FAIL: $*" >&2
    local log
    for log in "$FB_WORK"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -40 "$log" >&2; }
    done
    exit 1
}

fb_cleanup() {
    local pid
    for pid in "${FB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$FB_CLEANUP_HOOK" ] && "$FB_CLEANUP_HOOK"
    [ -n "$FB_XVFB_PID" ] && kill "$FB_XVFB_PID" 2>/dev/null || true
    [ -n "${FB_KEEP_WORK:-}" ] && echo "kept $FB_WORK" || rm -rf "$FB_WORK"
}
trap fb_cleanup EXIT

# Installs the Debian packages that are not there yet.
fb_need() {
    local missing
    missing=$(apt_missing "$@" | paste -sd ' ')
    [ -z "$missing" ] && return 0
    fb_log "installing $missing"
    apt_install "$@" >"$FB_WORK/apt.log" 2>&1 || fb_fail "cannot install $missing"
}

# --- the game under test ------------------------------------------------

# The game binary and its assets folder, as the real-window tests get them
# ($1 and $2). The game runs in a copy of the assets folder (FB_GAME_DIR);
# files the game needs to start that are not made yet get throwaway
# stand-ins in the copy only. The xwin helper is built here, so that no
# timed step pays for it.
fb_use_game() {
    FB_BIN=$(readlink -f "$1")
    fb_build_xwin
    local a=$FB_WORK/assets
    cp -a "$(readlink -f "$2")" "$a"
    mkdir -p "$a/RuvoImg"
    local f
    for f in Collision.csv Tool.csv Item.csv; do
        [ -f "$a/$f" ] || : >"$a/$f"
    done
    [ -f "$a/RuvoImg/collisioncheck.png" ] ||
        convert -size "$((6 * TILE_SIZE))x$TILE_SIZE" xc:gray "$a/RuvoImg/collisioncheck.png"
    [ -f "$a/RuvoImg/Title.png" ] ||
        convert -size "${SCREEN_WIDTH}x$SCREEN_HEIGHT" gradient:'#203060-#e09040' \
            -fill '#f0f0f0' -draw 'rectangle 400,200 1500,500' \
            -fill '#208040' -draw 'circle 1500,800 1500,950' "$a/RuvoImg/Title.png"
    [ -f "$a/RuvoImg/Select.png" ] ||
        convert -size 40x40 xc:'#ff2020' "$a/RuvoImg/Select.png"
    FB_GAME_DIR=$a
}

# Only one copy of the game runs at a time on a machine (per user): it holds
# the abstract socket "@firstbell.<uid>". Another test, or a player, may have
# a copy running; the scripts wait at most $1 seconds (default 240) for it to
# end rather than fail, so that their own copy is not taken for a second one.
fb_wait_until_no_copy_runs() {
    local limit=${1:-240} start=$SECONDS said=
    while grep -q " @firstbell\.$(id -u)\$" /proc/net/unix; do
        [ -n "$said" ] || { fb_log "another copy of the game runs; waiting for it to end"; said=1; }
        ((SECONDS - start < limit)) || fb_fail "another copy of the game kept running"
        sleep 0.5
    done
}

# Starts a copy of the game (fb_use_game's) in its assets folder; its pid is
# in FB_GAME_PID. With --beside, it is started even though a copy runs.
FB_GAME_ARGS=(--lang ja)
fb_start_game() {
    [ "${1:-}" = --beside ] || fb_wait_until_no_copy_runs
    local n=${#FB_PIDS[@]}
    # In Japanese, whatever the machine's language (the tests compare with its
    # pictures), unless a script asks for other arguments.
    (cd "$FB_GAME_DIR" && exec "$FB_BIN" "${FB_GAME_ARGS[@]}") >"$FB_WORK/game$n.log" 2>&1 &
    FB_GAME_PID=$!
    FB_PIDS+=("$FB_GAME_PID")
}

# Waits at most $2 seconds for process $1 to end and puts its exit code in
# FB_EXIT; fails when it still runs by then.
fb_wait_exit() {
    local pid=$1 limit=$2 start=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS - start < limit)) || fb_fail "the game (pid $pid) still runs after ${limit}s"
        sleep 0.05
    done
    FB_EXIT=0
    wait "$pid" || FB_EXIT=$?
}

# --- the X server -------------------------------------------------------

fb_start_display() {
    local fifo=$FB_WORK/displayfd
    rm -f "$fifo"  # a script may start a display again after stopping one
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$XVFB_SCREEN" -nolisten tcp 3>"$fifo" \
        >"$FB_WORK/xvfb.log" 2>&1 &
    FB_XVFB_PID=$!
    local number
    read -r -t 30 number <"$fifo" || fb_fail "Xvfb did not start"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
}

# A window manager, for what only a desktop does with a window (full
# screen, its own close key).
fb_start_window_manager() {
    command -v openbox >/dev/null || fb_fail "openbox is not installed (tools/build/install-deps.sh installs it)"
    openbox --sm-disable >"$FB_WORK/openbox.log" 2>&1 &
    FB_PIDS+=($!)
    local start=$SECONDS
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS - start < 20)) || fb_fail "openbox did not start"
        sleep 0.1
    done
}

# The game on a desktop, from fb_use_game's binary and assets folder ($1,
# $2): its own X server, a window manager, the game's window active (FB_WID,
# measured by fb_geometry) and showing the title.
fb_start_on_desktop() {
    fb_use_game "$1" "$2"
    fb_start_display
    fb_start_window_manager
    fb_start_game
    fb_find_window
    xdotool windowactivate --sync "$FB_WID" || fb_fail "cannot activate the window"
    fb_geometry
    fb_log "window: ${FB_WW}x${FB_WH} at $FB_WX,$FB_WY"
    fb_wait_for_picture started "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
}

# What a desktop does to a window that xdotool cannot (xwin.c beside this
# file): "close WINDOW" asks it to close as its close button does,
# "unfocus" takes the keyboard from every window.
fb_build_xwin() {
    [ -x "$FB_WORK/xwin" ] ||
        cc -O -o "$FB_WORK/xwin" "$FB_LIB/xwin.c" -lX11 || fb_fail "cannot build the xwin helper"
}
fb_xwin() {
    fb_build_xwin
    "$FB_WORK/xwin" "$@"
}

# --- the window -----------------------------------------------------------

# The game's window (visible, named "firstbell") into FB_WID: at most $1
# seconds (default 20), and no longer than game process $2 (default
# FB_GAME_PID) lives.
fb_find_window() {
    local limit=${1:-20} pid=${2:-${FB_GAME_PID:-}} start=$SECONDS
    FB_WID=
    while :; do
        # A query that gets no answer (seen once while a window came up) is
        # asked again rather than waited on for good.
        FB_WID=$(timeout 5 xdotool search --onlyvisible --name '^firstbell$' 2>/dev/null |
            head -1 || true)
        [ -n "$FB_WID" ] && return 0
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            ((code != 0)) || fb_fail "the game ended with exit code 0 without a window:" \
                "the way a second copy ends while another copy runs"
            fb_fail "the game ended with exit code $code without a window"
        fi
        ((SECONDS - start < limit)) || fb_fail "no game window appeared in ${limit}s"
        sleep 0.2
    done
}

# Gives the window the keyboard, as a click on it does: the game holds while
# it has no focus. With no window manager nobody else will.
fb_focus() {
    xdotool windowfocus --sync "$FB_WID" || fb_fail "cannot focus the window"
    xdotool windowactivate "$FB_WID" 2>/dev/null || true  # needs a window manager
}

# Where the drawing area lies on the screen: the window's inside
# (FB_WX, FB_WY, FB_WW x FB_WH) with the game's letterbox applied, the same
# arithmetic as the game's: the largest 16:9 box, sizes rounded, centred
# with the leftover halved and truncated (FB_BX, FB_BY, FB_BW x FB_BH).
fb_geometry() {
    local info
    info=$(xwininfo -id "$FB_WID")
    FB_WX=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
    FB_WY=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
    FB_WW=$(awk '/Width:/{print $2}' <<<"$info")
    FB_WH=$(awk '/Height:/{print $2}' <<<"$info")
    local w=$SCREEN_WIDTH h=$SCREEN_HEIGHT
    if ((FB_WW * h <= FB_WH * w)); then
        FB_BW=$FB_WW
        FB_BH=$(((FB_WW * h + w / 2) / w))
    else
        FB_BH=$FB_WH
        FB_BW=$(((FB_WH * w + h / 2) / h))
    fi
    FB_BX=$((FB_WX + (FB_WW - FB_BW) / 2))
    FB_BY=$((FB_WY + (FB_WH - FB_BH) / 2))
}

# The window at the drawing area's own size in the screen's top left, so that
# screenshots hold the area pixel for pixel; then fb_geometry.
fb_fill_screen() {
    xdotool windowsize --sync "$FB_WID" "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
    xdotool windowmove --sync "$FB_WID" 0 0
    fb_geometry
}

# Key taps, each a little apart: the title reads the keys ten times a second.
fb_keys() {
    local key
    for key in "$@"; do
        xdotool key --delay 150 "$key"
        sleep 0.5
    done
}

# --- pictures -----------------------------------------------------------

# A screenshot of the whole screen: $FB_SHOTS/<script>-<label>.png.
fb_shot() {
    local out=$FB_SHOTS/$FB_NAME-$1.png
    import -window root "$out"
    echo "$out"
}

# A picture as the drawing area shows it on screen (scaled to FB_BW x FB_BH,
# after fb_geometry): picture $1 drawn opaque, and optionally picture $2 drawn
# over it with its transparency at drawing-area pixel ($3, $4).
fb_scaled() {
    local picture=$1 over=${2:-} x=${3:-0} y=${4:-0}
    local out=$FB_WORK/expected-$(basename "$picture" .png)${over:+-$x-$y}-${FB_BW}x$FB_BH.png
    if [ -n "$over" ]; then
        convert \( "$picture" -alpha off \) "$over" -geometry "+$x+$y" -composite \
            -filter Triangle -resize "${FB_BW}x${FB_BH}!" "$out"
    else
        convert "$picture" -alpha off -filter Triangle -resize "${FB_BW}x${FB_BH}!" "$out"
    fi
    echo "$out"
}

# What the title frame should look like with the cursor at its stop $1 (101,
# 113 or 125): the title picture, and the cursor at (stop / 2, stop * 8).
fb_expected_title() {
    fb_scaled "$FB_GAME_DIR/RuvoImg/Title.png" "$FB_GAME_DIR/RuvoImg/Select.png" $(($1 / 2)) $(($1 * 8))
}

# Per mille of the pixels in a region of the drawing area (x y w h, in
# drawing-area pixels: $3..$6) where screenshot $1 and expected picture $2
# (from fb_scaled) differ by more than $7 per cent (default 12: scaling
# smooths the picture a little).
fb_diff() {
    local shot=$1 expected=$2 gx=$3 gy=$4 gw=$5 gh=$6 fuzz=${7:-12}
    local sw=$SCREEN_WIDTH sh=$SCREEN_HEIGHT
    local x=$((gx * FB_BW / sw)) y=$((gy * FB_BH / sh))
    local w=$(((gw * FB_BW + sw - 1) / sw)) h=$(((gh * FB_BH + sh - 1) / sh))
    convert "$shot" -crop "${w}x${h}+$((FB_BX + x))+$((FB_BY + y))" +repage "$FB_WORK/a.png"
    convert "$expected" -crop "${w}x${h}+$x+$y" +repage "$FB_WORK/b.png"
    local count
    count=$(compare -metric AE -fuzz "$fuzz%" "$FB_WORK/a.png" "$FB_WORK/b.png" null: 2>&1 || true)
    awk -v c="$count" -v n=$((w * h)) 'BEGIN { printf "%d\n", c * 1000 / n }'
}

# Takes screenshots until the region of the drawing area ($3..$6) differs
# from expected picture $2 in at most $7 per mille of its pixels, for at most
# $8 seconds (the screenshots themselves take a while on a busy machine, so
# at least two are taken); $9 is fb_diff's tolerance. The last screenshot is
# left in FB_LAST_SHOT.
fb_wait_for_picture() {
    local label=$1 expected=$2 gx=$3 gy=$4 gw=$5 gh=$6 limit=$7 seconds=$8 fuzz=${9:-12}
    local start=$SECONDS diff tries=0
    while :; do
        tries=$((tries + 1))
        FB_LAST_SHOT=$(fb_shot "$label")
        diff=$(fb_diff "$FB_LAST_SHOT" "$expected" "$gx" "$gy" "$gw" "$gh" "$fuzz")
        fb_log "$label: $diff per mille differ"
        ((diff <= limit)) && return 0
        ((SECONDS - start < seconds || tries < 2)) ||
            fb_fail "$label: the screen differs from the expected picture in $diff per mille (at most $limit); see $FB_LAST_SHOT"
        sleep 0.2
    done
}

# The title picture without its menu and cursor: the upper two thirds of the
# drawing area, where the packages' tests tell the title from anything else.
# fb_diff_top SHOT PICTURE gives the per mille that differ;
# fb_wait_for_top LABEL PICTURE SECONDS waits for at most 30 per mille.
FB_TOP=(0 0 "$SCREEN_WIDTH" $((SCREEN_HEIGHT * 2 / 3)))
fb_diff_top() { fb_diff "$1" "$(fb_scaled "$2")" "${FB_TOP[@]}" 8; }
fb_wait_for_top() {
    fb_geometry
    fb_wait_for_picture "$1" "$(fb_scaled "$2")" "${FB_TOP[@]}" 30 "$3" 8
}
