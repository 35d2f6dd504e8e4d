#!/usr/bin/env bash
# The Linux packages, installed and played on Xvfb:
#   bash tests/package/linux-smoke.sh firstbell_<version>_<arch>.deb firstbell-<version>-Linux.tar.gz
#
# - the .deb depends on Debian's SDL2 runtime packages, carries a valid menu
#   entry, a 256x256 icon and a valid software-centre entry (AppStream
#   metainfo); `apt-get install ./<deb>` installs it with what
#   it needs; the command of its menu entry, started from another folder,
#   shows the title, and Down, Down, Enter quits with exit code 0; removing
#   the package removes the game (and any copy that was installed before).
# - the .tar.gz carries the same software-centre entry and, unpacked
#   anywhere, starts the same way from its launcher.
source "$(dirname "$0")/../xvfb/lib/common.bash"

deb=$(readlink -f "${1:?usage: linux-smoke.sh PACKAGE.deb PACKAGE.tar.gz}")
tgz=$(readlink -f "${2:?usage: linux-smoke.sh PACKAGE.deb PACKAGE.tar.gz}")
fb_need xvfb xauth xdotool x11-utils imagemagick desktop-file-utils appstream

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# --- what the .deb says -------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
    [[ ", $depends," == *", $p"[\ ,]* ]] || fb_fail "the .deb does not depend on $p: $depends"
done
fb_log "depends: $depends"

# --- install it ---------------------------------------------------------------
installed() { [[ $(dpkg-query -W -f='${Status}' firstbell 2>/dev/null) == "install ok installed" ]]; }
before=$(dpkg-query -W -f='${Version}' firstbell 2>/dev/null || true)
installed || before=""
installed && { $SUDO apt-get remove -y firstbell >"$FB_WORK/remove-before.log" 2>&1 ||
               fb_fail "cannot remove the firstbell package that was installed"; }
remove_package() {
    installed || return 0
    $SUDO apt-get remove -y firstbell >"$FB_WORK/remove.log" 2>&1 || true
}
FB_CLEANUP_HOOK=remove_package
$SUDO apt-get update >"$FB_WORK/update.log" 2>&1 || true
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$deb" \
    >"$FB_WORK/install.log" 2>&1 || fb_fail "apt-get install of the .deb failed"
fb_log "installed $(dpkg-query -W -f='${Package} ${Version}' firstbell)"

desktop=/usr/share/applications/firstbell.desktop
[ -f "$desktop" ] || fb_fail "no menu entry at $desktop"
desktop-file-validate "$desktop" || fb_fail "the menu entry is not valid"
icon=/usr/share/icons/hicolor/256x256/apps/firstbell.png
[ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG 256x256" ] ||
    fb_fail "no 256x256 PNG icon at $icon"
grep -qx 'Icon=firstbell' "$desktop" || fb_fail "the menu entry does not name the icon"
metainfo=/usr/share/metainfo/firstbell.metainfo.xml
# The game has no domain name of its own: its id is its name.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$metainfo" ||
    fb_fail "no valid software-centre entry at $metainfo"
missing_libs=$(ldd /usr/lib/games/firstbell/firstbell | grep 'not found' || true)
[ -z "$missing_libs" ] || fb_fail "the game lacks libraries: $missing_libs"

# The command a desktop runs for the menu entry (it has no field codes).
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$exec_line" ] || fb_fail "the menu entry runs '$exec_line', which is not a program"

fb_start_display

# Plays one start: the title from Title.png, then Down, Down, Enter and exit 0.
play_once() {  # label picture command...
    local label=$1 picture=$2
    shift 2
    fb_wait_until_no_copy_runs 300
    (cd "$FB_WORK" && exec "$@") >"$FB_WORK/$label.log" 2>&1 &
    local pid=$!
    FB_PIDS+=("$pid")
    fb_find_window 30 "$pid"
    fb_focus
    fb_wait_for_top "$label-title" "$picture" 30
    fb_keys Down Down Return
    fb_wait_exit "$pid" 15
    ((FB_EXIT == 0)) || fb_fail "$label: quitting from the title ended with exit code $FB_EXIT"
    fb_log "$label: quit from the title with exit code 0"
}

play_once deb /usr/share/games/firstbell/RuvoImg/Title.png "$exec_line" --lang ja

cp "$metainfo" "$FB_WORK/deb.metainfo.xml"
$SUDO apt-get remove -y firstbell >"$FB_WORK/remove.log" 2>&1 || fb_fail "removing the package failed"
for f in /usr/games/firstbell /usr/lib/games/firstbell /usr/share/games/firstbell "$desktop" "$metainfo"; do
    [ ! -e "$f" ] || fb_fail "$f is still there after removing the package"
done
fb_log "removed"

# --- the .tar.gz, unpacked in a folder of its own -----------------------------
mkdir "$FB_WORK/unpacked"
tar -xzf "$tgz" -C "$FB_WORK/unpacked"
top=$(find "$FB_WORK/unpacked" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -x "$top/games/firstbell" ] || fb_fail "no launcher at games/firstbell in the .tar.gz"
cmp -s "$top/share/metainfo/firstbell.metainfo.xml" "$FB_WORK/deb.metainfo.xml" ||
    fb_fail "the .tar.gz lacks the .deb's software-centre entry at share/metainfo/"
play_once tgz "$top/share/games/firstbell/RuvoImg/Title.png" "$top/games/firstbell" --lang ja

[ -z "$before" ] ||
    fb_log "note: firstbell $before was installed before the test and is removed now"
fb_log "ok"
