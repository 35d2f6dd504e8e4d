#!/usr/bin/env bash
# The Windows package, unpacked and played under wine on Xvfb:
#   bash tests/package/windows-smoke.sh firstbell-<version>-win64.zip
#
# - the folder holds everything the program loads: every DLL that the exe or
#   a bundled DLL imports is bundled or part of Windows; the assets lie
#   beside the exe, where a double-click starts it; the licences are there;
# - started from its folder (as Explorer does) with the dummy sound driver it
#   shows the title, a second copy ends at once without a window, and Down,
#   Down, Enter quits with exit code 0;
# - with a sound driver that fails to open it still shows the title and
#   starts a new game, silently.
source "$(dirname "$0")/../xvfb/lib/common.bash"

zip=$(readlink -f "${1:?usage: windows-smoke.sh PACKAGE.zip}")
fb_need wine wine64 xvfb xauth xdotool x11-utils imagemagick unzip binutils-mingw-w64-x86-64

# --- the folder ---------------------------------------------------------------
unzip -q "$zip" -d "$FB_WORK/unpacked"
game=$(find "$FB_WORK/unpacked" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -f "$game/firstbell.exe" ] || fb_fail "no firstbell.exe at the top of the package's folder"

for f in Collision.csv Tool.csv Item.csv RuvoImg/Title.png RuvoImg/Select.png \
         RuvoSound/RuvoBgm.mp3 font/fbgothic.otf \
         licenses/SDL2/LICENSE.txt licenses/SDL2_image/LICENSE.txt \
         licenses/SDL2_image/stb_image-LICENSE.txt licenses/SDL2_mixer/LICENSE.txt \
         licenses/SDL2_mixer/dr_libs-LICENSE.txt licenses/SDL2_ttf/LICENSE.txt \
         licenses/FreeType/FTL.TXT licenses/FreeType/zlib-LICENSE.txt \
         licenses/FirstbellGothic/OFL.txt; do
    [ -s "$game/$f" ] || fb_fail "the package lacks $f"
done

# What Windows itself provides; anything else must be in the folder.
system_dlls=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll "
system_dlls+=" setupapi.dll shell32.dll user32.dll version.dll winmm.dll "
for pe in "$game"/*.exe "$game"/*.dll; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$pe" | awk '/DLL Name:/{print $3}'); do
        lower=${dll,,}
        [[ $system_dlls == *" $lower "* ]] && continue
        [ -n "$(find "$game" -maxdepth 1 -iname "$dll")" ] ||
            fb_fail "$(basename "$pe") needs $dll, which is neither in the package nor part of Windows"
    done
done
[[ $(x86_64-w64-mingw32-objdump -p "$game/firstbell.exe") == *"(Windows GUI)"* ]] ||
    fb_fail "firstbell.exe is a console program: a console window would open beside the game"
fb_log "folder: $(ls "$game" | wc -l) entries, all imports resolved"

# --- wine ---------------------------------------------------------------------
fb_start_display
export WINEPREFIX=$FB_WORK/wineprefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or HTML engine to offer
stop_wine() { wineserver -k 2>/dev/null || true; }
FB_CLEANUP_HOOK=stop_wine
t0=$SECONDS
timeout 600 wineboot -i >"$FB_WORK/wineboot.log" 2>&1 || fb_fail "wineboot failed"
timeout 300 wineserver -w || true
fb_log "wine prefix made in $((SECONDS - t0)) s"

start_game() {  # log-name: starts the game in its own folder; pid in GAME_PID
    (cd "$game" && exec wine firstbell.exe --lang ja) >"$FB_WORK/$1.log" 2>&1 &
    GAME_PID=$!
    FB_PIDS+=("$GAME_PID")
}
title=$game/RuvoImg/Title.png

# Run 1: the dummy sound driver. The title, one copy only, and the way out.
export SDL_AUDIODRIVER=dummy
start_game game
fb_find_window 90 "$GAME_PID"
fb_focus
fb_wait_for_top title "$title" 60

start_game second
fb_wait_exit "$GAME_PID" 30
((FB_EXIT == 0)) || fb_fail "the second copy ended with exit code $FB_EXIT"
n=$(xdotool search --onlyvisible --name '^firstbell$' | wc -l)
((n == 1)) || fb_fail "a second copy opened a window ($n windows)"
fb_log "a second copy ended at once"

GAME_PID=${FB_PIDS[0]}
fb_focus
fb_keys Down Down
FB_LAST_SHOT=$(fb_shot cursor-third)
t0=$SECONDS
fb_keys Return
fb_wait_exit "$GAME_PID" 30
((FB_EXIT == 0)) || fb_fail "quitting from the title ended with exit code $FB_EXIT"
fb_log "quit from the title with exit code 0 after $((SECONDS - t0)) s"
timeout 60 wineserver -w || true

# Run 2: no sound device at all. The game starts and plays silently.
export SDL_AUDIODRIVER=nosuchdevice
start_game silent
fb_find_window 90 "$GAME_PID"
fb_focus
fb_wait_for_top silent-title "$title" 60
fb_keys Return  # the first entry: a new game
start=$SECONDS
while :; do
    FB_LAST_SHOT=$(fb_shot silent-play)
    diff=$(fb_diff_top "$FB_LAST_SHOT" "$title")
    ((diff > 300)) && break
    ((SECONDS - start < 30)) || fb_fail "a new game did not start without sound; see $FB_LAST_SHOT"
    sleep 0.5
done
kill -0 "$GAME_PID" 2>/dev/null || fb_fail "the game ended without sound"
fb_log "without sound the game started and plays ($diff per mille away from the title)"
fb_log "ok"
