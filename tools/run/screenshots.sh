#!/usr/bin/env bash
# Builds the game and takes a picture of every screen under Xvfb:
#     tools/run/screenshots.sh [output folder]   (default /tmp/firstbell-shots)
# In every language: Japanese into the folder, each other one (po/<code>.po,
# but ja.po, the Japanese texts' layouts at larger sizes)
# into a folder of its code inside it. The contact sheet of the six rooms is
# also kept as docs/rooms.png, and each other language's as
# docs/rooms-<code>.png beside it with its title screen, docs/title-<code>.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The game as it ships, whatever settings (F1) the user keeps: no settings file.
export XDG_CONFIG_HOME=/nonexistent/firstbell-settings
out=$(realpath -m "${1:-/tmp/firstbell-shots}")
tools/build/install-deps.sh
source tools/lib/school.bash
cmake --preset dev -DFIRSTBELL_TESTS=ON >/dev/null
cmake --build --preset dev --target screenshots
(cd assets && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $XVFB_SCREEN" \
    ../build/dev/tools/screenshots --lang ja "$out")
mkdir -p docs
cp "$out/rooms.png" docs/rooms.png
echo "docs/rooms.png"
for po in po/*.po; do
    lang=$(basename "$po" .po)
    [ "$lang" != ja ] || continue  # the game's own: its layouts only
    (cd assets && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $XVFB_SCREEN" \
        ../build/dev/tools/screenshots --lang "$lang" "$out/$lang")
    cp "$out/$lang/rooms.png" "docs/rooms-$lang.png"
    convert "$out/$lang/title.png" -filter Triangle -resize "$((SCREEN_WIDTH / 2))x$((SCREEN_HEIGHT / 2))" "docs/title-$lang.png"
    echo "docs/rooms-$lang.png docs/title-$lang.png"
done
