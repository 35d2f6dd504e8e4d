# Shared by the real-window scripts. Each script is run as
#   bash script.sh <firstbell-binary> <assets-dir>
# and gets its own X server (Xvfb, 1920x1080, no window manager unless the
# script starts one), a scratch copy of the assets, and helpers to start the
# game, find and focus its window, take screenshots and compare them with the
# pictures the game draws.
# Screenshots are kept in /tmp/firstbell-shots/ to be looked at. With
# FB_KEEP_WORK=1 the scratch folder (the game's output among it) is kept too.

set -euo pipefail

FB_BIN=$(readlink -f "$1")
FB_ASSETS=$(readlink -f "$2")
FB_NAME=$(basename "$0" .sh)
FB_LIB=$(dirname "${BASH_SOURCE[0]}")
FB_SHOTS=/tmp/firstbell-shots
FB_WORK=$(mktemp -d /tmp/firstbell-xvfb.XXXXXX)
FB_XVFB_PID=
FB_GAME_PIDS=()
FB_OTHER_PIDS=()
mkdir -p "$FB_SHOTS"

fb_log() { echo "[$FB_NAME] $*"; }
fb_fail() {
    echo "[$FB_NAME] FAIL: $*" >&2
    for log in "$FB_WORK"/game*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

fb_cleanup() {
    local pid
    for pid in "${FB_GAME_PIDS[@]}" "${FB_OTHER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$FB_XVFB_PID" ] && kill "$FB_XVFB_PID" 2>/dev/null || true
    [ -n "${FB_KEEP_WORK:-}" ] && echo "kept $FB_WORK" || rm -rf "$FB_WORK"
}
trap fb_cleanup EXIT

# --- the assets ---------------------------------------------------------

# The game runs in a copy of the assets folder. Files the game needs to start
# that are not made yet get throwaway stand-ins in the copy only.
fb_prepare_assets() {
    local a=$FB_WORK/assets
    cp -a "$FB_ASSETS" "$a"
    mkdir -p "$a/RuvoImg"
    local f
    for f in Collision.csv Tool.csv Item.csv; do
        [ -f "$a/$f" ] || : >"$a/$f"
    done
    [ -f "$a/RuvoImg/collisioncheck.png" ] ||
        convert -size 384x64 xc:gray "$a/RuvoImg/collisioncheck.png"
    [ -f "$a/RuvoImg/Title.png" ] ||
        convert -size 1920x1080 gradient:'#203060-#e09040' \
            -fill '#f0f0f0' -draw 'rectangle 400,200 1500,500' \
            -fill '#208040' -draw 'circle 1500,800 1500,950' "$a/RuvoImg/Title.png"
    [ -f "$a/RuvoImg/Select.png" ] ||
        convert -size 40x40 xc:'#ff2020' "$a/RuvoImg/Select.png"
    FB_GAME_DIR=$a
}

# --- the X server -------------------------------------------------------

fb_start_display() {
    local fifo=$FB_WORK/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" \
        >"$FB_WORK/xvfb.log" 2>&1 &
    FB_XVFB_PID=$!
    local number
    read -r -t 20 number <"$fifo" || fb_fail "Xvfb did not start"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
    cc -O -o "$FB_WORK/xwin" "$FB_LIB/xwin.c" -lX11 || fb_fail "cannot build the xwin helper"
}

# A window manager, for what only a desktop does with a window (full
# screen, its own close key).
fb_start_window_manager() {
    command -v openbox >/dev/null || fb_fail "openbox is not installed (tools/install-deps.sh installs it)"
    openbox --sm-disable >"$FB_WORK/openbox.log" 2>&1 &
    FB_OTHER_PIDS+=($!)
    local start=$SECONDS
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS - start < 20)) || fb_fail "openbox did not start"
        sleep 0.1
    done
}

# --- the game -----------------------------------------------------------

# Only one copy of the game runs at a time on a machine (per user): it holds
# the abstract socket "@firstbell.<uid>". Another test, or a player, may have
# a copy running; the scripts wait for it to end rather than fail.
fb_wait_until_no_copy_runs() {
    local start=$SECONDS said=
    while grep -q "@firstbell\.$(id -u)\$" /proc/net/unix; do
        [ -n "$said" ] || { fb_log "another copy of the game runs; waiting for it to end"; said=1; }
        ((SECONDS - start < 240)) || fb_fail "another copy of the game kept running"
        sleep 0.5
    done
}

# Starts a copy of the game in the assets folder; its pid is in FB_GAME_PID.
# With --beside, it is started even though a copy runs.
fb_start_game() {
    [ "${1:-}" = --beside ] || fb_wait_until_no_copy_runs
    local n=${#FB_GAME_PIDS[@]}
    (cd "$FB_GAME_DIR" && exec "$FB_BIN") >"$FB_WORK/game$n.log" 2>&1 &
    FB_GAME_PID=$!
    FB_GAME_PIDS+=("$FB_GAME_PID")
}

# Waits at most $2 seconds for a game process to end and puts its exit code
# in FB_EXIT; fails when it still runs by then.
fb_wait_exit() {
    local pid=$1 limit=$2 start=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS - start < limit)) || fb_fail "the game (pid $pid) still runs after ${limit}s"
        sleep 0.05
    done
    FB_EXIT=0
    wait "$pid" || FB_EXIT=$?
}

# The game's window (visible, named "firstbell") into FB_WID.
fb_find_window() {
    FB_WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^firstbell$' | head -1) ||
        fb_fail "no game window appeared"
    [ -n "$FB_WID" ] || fb_fail "no game window appeared"
}

# Gives the window the keyboard, as a desktop does when it is clicked. With
# no window manager nobody else will.
fb_focus() {
    xdotool windowfocus --sync "$FB_WID" || fb_fail "cannot focus the window"
}

# Where the 1920x1080 drawing area lies on the screen: the window's inside
# (FB_WX, FB_WY, FB_WW x FB_WH) with the game's letterbox applied, the same
# arithmetic as the game's: the largest 16:9 box, sizes rounded, centred
# with the leftover halved and truncated.
fb_geometry() {
    local info
    info=$(xwininfo -id "$FB_WID")
    FB_WX=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
    FB_WY=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
    FB_WW=$(awk '/Width:/{print $2}' <<<"$info")
    FB_WH=$(awk '/Height:/{print $2}' <<<"$info")
    if ((FB_WW * 1080 <= FB_WH * 1920)); then
        FB_BW=$FB_WW
        FB_BH=$(((FB_WW * 1080 + 960) / 1920))
    else
        FB_BH=$FB_WH
        FB_BW=$(((FB_WH * 1920 + 540) / 1080))
    fi
    FB_BX=$((FB_WX + (FB_WW - FB_BW) / 2))
    FB_BY=$((FB_WY + (FB_WH - FB_BH) / 2))
}

# --- pictures -----------------------------------------------------------

# A screenshot of the whole screen: $FB_SHOTS/<script>-<label>.png.
fb_shot() {
    local out=$FB_SHOTS/$FB_NAME-$1.png
    import -window root "$out"
    echo "$out"
}

# What the title frame should look like with the cursor at its value $1
# (101, 113 or 125), scaled to the drawing area's size on screen: the title
# picture drawn opaque, the cursor drawn with its transparency at
# (cursor / 2, cursor * 8).
fb_expected_title() {
    local cursor=$1 out=$FB_WORK/expected-$1.png
    convert \( "$FB_GAME_DIR/RuvoImg/Title.png" -alpha off \) \
        "$FB_GAME_DIR/RuvoImg/Select.png" -geometry "+$((cursor / 2))+$((cursor * 8))" \
        -composite -filter Triangle -resize "${FB_BW}x${FB_BH}!" "$out"
    echo "$out"
}

# Per mille of the pixels in a region of the drawing area (x y w h, in
# drawing-area pixels) where a screenshot and an expected picture differ by
# more than a small tolerance (scaling smooths the picture a little).
fb_diff() {
    local shot=$1 expected=$2 gx=$3 gy=$4 gw=$5 gh=$6
    local x=$((gx * FB_BW / 1920)) y=$((gy * FB_BH / 1080))
    local w=$(((gw * FB_BW + 1919) / 1920)) h=$(((gh * FB_BH + 1079) / 1080))
    convert "$shot" -crop "${w}x${h}+$((FB_BX + x))+$((FB_BY + y))" +repage "$FB_WORK/a.png"
    convert "$expected" -crop "${w}x${h}+$x+$y" +repage "$FB_WORK/b.png"
    local count
    count=$(compare -metric AE -fuzz 12% "$FB_WORK/a.png" "$FB_WORK/b.png" null: 2>&1 || true)
    awk -v c="$count" -v n=$((w * h)) 'BEGIN { printf "%d\n", c * 1000 / n }'
}

# Takes screenshots until the region of the drawing area differs from the
# expected picture in at most $7 per mille of its pixels, for at most $8
# seconds (the screenshots themselves take a while on a busy machine, so at
# least two are taken). The last screenshot is left in FB_LAST_SHOT.
fb_wait_for_picture() {
    local label=$1 expected=$2 gx=$3 gy=$4 gw=$5 gh=$6 limit=$7 seconds=$8
    local start=$SECONDS diff tries=0
    while :; do
        tries=$((tries + 1))
        FB_LAST_SHOT=$(fb_shot "$label")
        diff=$(fb_diff "$FB_LAST_SHOT" "$expected" "$gx" "$gy" "$gw" "$gh")
        fb_log "$label: $diff per mille differ"
        ((diff <= limit)) && return 0
        ((SECONDS - start < seconds || tries < 2)) ||
            fb_fail "$label: the screen differs from the expected picture in $diff per mille (at most $limit); see $FB_LAST_SHOT"
        sleep 0.2
    done
}
