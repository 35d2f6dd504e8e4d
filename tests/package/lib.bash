# Shared by the package smoke tests: an X server of their own (Xvfb,
# 1920x1080, no window manager), the game's window found, focused and
# photographed, and the title picture told apart from anything else.
# Screenshots are kept in $PK_SHOTS (default /tmp/firstbell-shots).

set -euo pipefail

PK_NAME=$(basename "$0" .sh)
PK_SHOTS=${PK_SHOTS:-/tmp/firstbell-shots}
PK_WORK=$(mktemp -d /tmp/firstbell-pkg.XXXXXX)
PK_XVFB_PID=
PK_PIDS=()
mkdir -p "$PK_SHOTS"

pk_log() { echo "[$PK_NAME] $(date +%T) $*"; }
pk_fail() {
    echo "[$PK_NAME] FAIL: $*" >&2
    local log
    for log in "$PK_WORK"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -40 "$log" >&2; }
    done
    exit 1
}

pk_cleanup() {
    local pid
    for pid in "${PK_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${PK_CLEANUP_HOOK:-}" ] && "$PK_CLEANUP_HOOK"
    [ -n "$PK_XVFB_PID" ] && kill "$PK_XVFB_PID" 2>/dev/null || true
    rm -rf "$PK_WORK"
}
trap pk_cleanup EXIT

# Installs Debian packages that are not there yet.
pk_need() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    pk_log "installing ${missing[*]}"
    { $sudo apt-get update &&
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    } >"$PK_WORK/apt.log" 2>&1 || pk_fail "cannot install ${missing[*]}"
}

pk_start_display() {
    local fifo=$PK_WORK/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" \
        >"$PK_WORK/xvfb.log" 2>&1 &
    PK_XVFB_PID=$!
    local number
    read -r -t 30 number <"$fifo" || pk_fail "Xvfb did not start"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
}

# Waits at most $2 seconds for process $1 to end; its exit code in PK_EXIT.
pk_wait_exit() {
    local pid=$1 limit=$2 start=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS - start < limit)) || pk_fail "the game (pid $pid) still runs after ${limit}s"
        sleep 0.1
    done
    PK_EXIT=0
    wait "$pid" || PK_EXIT=$?
}

# The game's window, named "firstbell", into PK_WID: at most $1 seconds, and
# no longer than game process $2 lives.
pk_find_window() {
    local limit=$1 pid=$2 start=$SECONDS
    PK_WID=
    while [ -z "$PK_WID" ]; do
        PK_WID=$(xdotool search --onlyvisible --name '^firstbell$' 2>/dev/null | head -1 || true)
        [ -n "$PK_WID" ] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            ((code != 0)) || pk_fail "the game ended with exit code 0 without a window:" \
                "the way a second copy ends while another copy runs"
            pk_fail "the game ended with exit code $code without a window"
        fi
        ((SECONDS - start < limit)) || pk_fail "no game window appeared in ${limit}s"
        sleep 0.5
    done
}

# The game runs one copy at a time per user (an abstract UNIX socket holds
# the claim). Waits at most $1 seconds for a copy that another test on this
# machine runs to end, so that this test's copy is not taken for a second one.
pk_wait_no_other_copy() {
    local limit=$1 start=$SECONDS
    while grep -q " @firstbell\.$(id -u)\$" /proc/net/unix; do
        ((SECONDS - start < limit)) || pk_fail "another copy of the game keeps running"
        sleep 1
    done
}

# Gives the window the keyboard, as a click on it does: the game holds while
# it has no focus. With no window manager nobody else will.
pk_focus() {
    xdotool windowfocus --sync "$PK_WID" || pk_fail "cannot focus the window"
    xdotool windowactivate "$PK_WID" 2>/dev/null || true  # needs a window manager
}

# Where the 1920x1080 drawing area lies on the screen: the largest 16:9 box
# inside the window, centred.
pk_geometry() {
    local info
    info=$(xwininfo -id "$PK_WID")
    PK_WX=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
    PK_WY=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
    PK_WW=$(awk '/Width:/{print $2}' <<<"$info")
    PK_WH=$(awk '/Height:/{print $2}' <<<"$info")
    if ((PK_WW * 1080 <= PK_WH * 1920)); then
        PK_BW=$PK_WW
        PK_BH=$(((PK_WW * 1080 + 960) / 1920))
    else
        PK_BH=$PK_WH
        PK_BW=$(((PK_WH * 1920 + 540) / 1080))
    fi
    PK_BX=$((PK_WX + (PK_WW - PK_BW) / 2))
    PK_BY=$((PK_WY + (PK_WH - PK_BH) / 2))
}

pk_shot() {
    local out=$PK_SHOTS/$PK_NAME-$1.png
    import -window root "$out"
    echo "$out"
}

# Per mille of the pixels of the picture's upper two thirds (the title
# picture without the menu and its cursor) where screenshot $1 differs from
# picture $2, scaled to the drawing area on screen, by more than a tolerance.
pk_diff_top() {
    local shot=$1 picture=$2
    local w=$PK_BW h=$((PK_BH * 2 / 3))
    convert "$shot" -crop "${w}x${h}+$PK_BX+$PK_BY" +repage "$PK_WORK/a.png"
    convert "$picture" -alpha off -filter Triangle -resize "${PK_BW}x${PK_BH}!" \
        -crop "${w}x${h}+0+0" +repage "$PK_WORK/b.png"
    local count
    count=$(compare -metric AE -fuzz 8% "$PK_WORK/a.png" "$PK_WORK/b.png" null: 2>&1 || true)
    awk -v c="$count" -v n=$((w * h)) 'BEGIN { printf "%d\n", c * 1000 / n }'
}

# Takes screenshots until the screen shows picture $2 (at most 30 per mille
# of differing pixels) or $3 seconds have passed. The last one is in PK_SHOT.
pk_wait_for_picture() {
    local label=$1 picture=$2 seconds=$3 start=$SECONDS diff
    pk_geometry
    while :; do
        PK_SHOT=$(pk_shot "$label")
        diff=$(pk_diff_top "$PK_SHOT" "$picture")
        ((diff <= 30)) && { pk_log "$label shown ($diff per mille differ)"; return 0; }
        ((SECONDS - start < seconds)) ||
            pk_fail "$label: the screen differs from $(basename "$picture") in $diff per mille; see $PK_SHOT"
        sleep 0.5
    done
}

# Key taps, each a little apart: the title reads the keys ten times a second.
pk_keys() {
    local key
    for key in "$@"; do
        xdotool key --delay 150 "$key"
        sleep 0.5
    done
}
