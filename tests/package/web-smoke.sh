#!/usr/bin/env bash
# The browser package, unpacked and played in Debian's Chromium, headless:
#   bash tests/package/web-smoke.sh firstbell-<version>-web.zip
#
# - the zip has index.html at its root beside firstbell.js, the WebAssembly's
#   and the data's pieces and their manifest, the service worker, the app's
#   manifests, icons, posters and title pictures, the brotli and gzip copies, the licences
#   of everything in it, and is under 16 MB unpacked;
# - tests/web/play.mjs serves the unpacked folder on 127.0.0.1 and plays the
#   recorded playthrough (tests/drivers/record_playthrough.cpp) in it, from the
#   title to the clear screen and out through the title's third entry, with
#   no page or console error (see that file). Screenshots in $FB_SHOTS/web.
# - tests/web/keep.mjs throws a tab away mid-game and loads it again.
# - tests/web/webgl.mjs plays its start on WebGL.
# - tests/web/page.mjs taps the title's and the pause menu's entries, tries
#   the language switch and the page's faults, and checks that none of the
#   page's controls covers the game's words at six sizes.
# - tests/web/phone.mjs plays it again on a phone, by touch, in both
#   orientations, checks the controls and the page, makes every download fail
#   in turn, and prints the figures on a phone's network and CPU.
#   Screenshots in $FB_SHOTS/web-phone.
# - tests/web/settings.mjs opens the settings' panel by touch and by mouse,
#   changes them (keys and pad buttons too, the new keys then playing the
#   game) and finds them kept after a reload; the touch controls on either
#   side at each size stay off the game's words; the panel fits each size.
# - tests/web/prompts.mjs checks the key help's words on a phone: the touch
#   controls', a key's, and the touch controls' again.
source "$(dirname "$0")/../xvfb/lib/common.bash"

zip=$(readlink -f "${1:?usage: web-smoke.sh PACKAGE-web.zip}")
root=$(cd "$(dirname "$0")/../.." && pwd)
fb_need chromium unzip brotli gzip

site=$FB_WORK/site
unzip -q "$zip" -d "$site" || fb_fail "cannot unpack $zip"
for f in index.html lang.js page.js page/common.js page/offline.js page/cue.js page/settings.js sw.js firstbell.js firstbell-1.wasm firstbell-files.json \
         firstbell-title.data firstbell-play-1.data firstbell.webmanifest firstbell-en.webmanifest \
         icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png poster.webp poster-en.webp title.png title-en.png \
         firstbell.js.br firstbell-1.wasm.br firstbell.js.gz firstbell-1.wasm.gz licenses/FirstbellGothic/FONT.txt \
         licenses/SDL2/LICENSE.txt licenses/SDL2_image/LICENSE.txt \
         licenses/SDL2_mixer/LICENSE.txt licenses/SDL2_ttf/LICENSE.txt \
         licenses/FreeType/FTL.TXT licenses/FirstbellGothic/OFL.txt \
         licenses/emscripten/debian-copyright.txt; do
    [ -s "$site/$f" ] || fb_fail "the zip has no $f at its root"
done
# Each compressed copy is of its file as it is now: a host sends the copy
# in the file's place.
while IFS= read -r -d '' copy; do
    case $copy in *.br) unpack=(brotli -dc) ;; *) unpack=(gzip -dc) ;; esac
    "${unpack[@]}" "$copy" | cmp -s - "${copy%.*}" || fb_fail "${copy#"$site"/} is not a copy of the file beside it"
done < <(find "$site" -type f \( -name '*.br' -o -name '*.gz' \) -print0)
bytes=$(du -sb "$site" | cut -f1)
((bytes < 16000000)) || fb_fail "the unpacked folder takes $bytes bytes, not under 16 MB"
fb_log "unpacked: $((bytes / 1024)) KiB"

# The keys of a whole playthrough, recorded on the desktop build's
# recording backend.
rec=
for b in build/ci build/dev; do
    [ -x "$root/$b/tests/record_playthrough" ] && { rec=$root/$b/tests/record_playthrough; break; }
done
if [ -z "$rec" ]; then
    fb_log "building record_playthrough"
    (cd "$root" && cmake --preset dev && cmake --build --preset dev --target record_playthrough) \
        >"$FB_WORK/record-build.log" 2>&1 || fb_fail "cannot build record_playthrough"
    rec=$root/build/dev/tests/record_playthrough
fi
"$rec" "$FB_WORK/playthrough.keys" 2>"$FB_WORK/record.log" || fb_fail "cannot record the playthrough"

[ -d "$root/tests/web/node_modules/playwright-core" ] ||
    (cd "$root/tests/web" && npm ci --no-audit --no-fund >"$FB_WORK/npm.log" 2>&1) ||
    fb_fail "cannot install the browser test's Node packages"
fb_log "playing in Chromium"
timeout 600 node "$root/tests/web/play.mjs" "$site" "$FB_WORK/playthrough.keys" "$FB_SHOTS/web" ||
    fb_fail "the browser playthrough failed; screenshots in $FB_SHOTS/web"
fb_log "playing on a phone, by touch"
timeout 900 node "$root/tests/web/phone.mjs" "$site" "$FB_WORK/playthrough.keys" "$FB_SHOTS/web-phone" ||
    fb_fail "the phone's tests failed; screenshots in $FB_SHOTS/web-phone"

# A tab thrown away mid-game and loaded again comes back to the same game,
# paused; quitting keeps nothing; storage that throws is said once.
fb_log "a game kept across a lost page"
timeout 300 node "$root/tests/web/keep.mjs" "$site" "$FB_WORK/playthrough.keys" "$FB_SHOTS/web" ||
    fb_fail "the kept-game run failed; screenshots in $FB_SHOTS/web"

# The settings' panel on a phone and on a desktop, kept across a reload;
# the touch controls on either side at each size; storage that throws.
fb_log "the settings"
timeout 600 node "$root/tests/web/settings.mjs" "$site" "$FB_SHOTS/web-settings" ||
    fb_fail "the settings' run failed; screenshots in $FB_SHOTS/web-settings"

# In English: a browser with the en-US locale, page and game; and the switch.
fb_log "playing in English"
timeout 300 node "$root/tests/web/english.mjs" "$site" "$FB_SHOTS/web" ||
    fb_fail "the English browser run failed; screenshots in $FB_SHOTS/web"

# On a phone, the key help names the touch controls, and a key's and a
# touch's words in turn.
fb_log "the key help on a phone"
timeout 300 node "$root/tests/web/prompts.mjs" "$site" "$FB_SHOTS/web" ||
    fb_fail "the key help on a phone failed; screenshots in $FB_SHOTS/web"

# The message's text at least 12 CSS px tall on phones and a tablet, and
# below the picture of an upright phone as well.
fb_log "the message's text on a phone and a tablet"
timeout 300 node "$root/tests/web/text_size.mjs" "$site" "$FB_SHOTS/web" ||
    fb_fail "the text size run failed; screenshots in $FB_SHOTS/web"

# The page's own controls: taps on the menus, the language switch, faults,
# and nothing of the page's over the game's words at six sizes.
fb_log "the page's controls"
timeout 600 node "$root/tests/web/page.mjs" "$site" "$FB_SHOTS/web-page" ||
    fb_fail "the page's controls failed; screenshots in $FB_SHOTS/web-page"

# The same package on WebGL, which the page gives the game on a graphics
# processor: Chromium's software WebGL (SwiftShader) passed off as one.
fb_log "playing on WebGL"
timeout 300 node "$root/tests/web/webgl.mjs" "$site" "$FB_SHOTS/web" ||
    fb_fail "the WebGL run failed; screenshots in $FB_SHOTS/web"
