# A render node beside OpenGL that can only draw on the CPU (Mesa's
# llvmpipe): the game draws with the CPU presenter, and OpenGL's libraries
# (tens of MB that stay once loaded) are never loaded into the game's
# process; asked for the graphics processor's presenter, it loads them and
# draws with them all the same. The render node is a stand-in, an empty file
# in a private /dev/dri (a mount namespace of the script's own), which Mesa
# cannot drive.
# The folder /dev/dri is made for the run where the machine has none (a
# folder with no render node in it, as good as none), and goes after it.
if [ -z "${FB_IN_MOUNT_NAMESPACE:-}" ]; then
    unshare -m true 2>/dev/null ||
        { echo "[software_rasteriser] skipped: no mount namespace here"; exit 0; }
    made=
    [ -e /dev/dri ] || { mkdir /dev/dri 2>/dev/null && made=1; }
    code=0
    FB_IN_MOUNT_NAMESPACE=1 unshare -m bash "$0" "$@" || code=$?
    [ -z "$made" ] || rmdir /dev/dri
    exit $code
fi
source "$(dirname "$0")/lib/common.bash"

mount -t tmpfs none /dev/dri && : >/dev/dri/renderD128 ||
    { fb_log "skipped: cannot stand a render node in"; exit 0; }

fb_use_game "$1" "$2"
fb_start_display

# The OpenGL libraries mapped in process $1, by name.
gl_libraries() {
    grep -oE '[^/]*(libGL|libGLX|libLLVM|_dri)[^/ ]*\.so[^/ ]*$' "/proc/$1/maps" | sort -u | paste -sd ' ' || true
}

# Starts the game (asking for presenter $2, if any), waits for its title,
# and gives the OpenGL libraries it holds in FB_GL.
title_with() {
    local label=$1
    if [ -n "${2:-}" ]; then export FIRSTBELL_PRESENTER=$2; else unset FIRSTBELL_PRESENTER; fi
    fb_start_game
    fb_find_window
    fb_focus
    fb_geometry
    fb_wait_for_picture "$label" "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
    FB_GL=$(gl_libraries "$FB_GAME_PID")
    fb_log "$label: OpenGL libraries: ${FB_GL:-none}; $(grep VmRSS "/proc/$FB_GAME_PID/status")"
    fb_xwin close "$FB_WID"
    fb_wait_exit "$FB_GAME_PID" 10
    ((FB_EXIT == 0)) || fb_fail "$label: exit code $FB_EXIT"
}

title_with chosen
[ -z "$FB_GL" ] || fb_fail "OpenGL is loaded where it only draws on the CPU: $FB_GL"

title_with asked-gpu gpu
case $FB_GL in
    *libLLVM*) ;;
    *) fb_fail "asked for the graphics processor, the game drew without OpenGL (${FB_GL:-none})" ;;
esac
fb_log "ok"
