# The real game on an English system (LANG=en_US.UTF-8, no --lang): the
# title is the English picture, and a new game opens on the English opening
# message, drawn from the catalog: "Huh?" over "Nobody's here yet?".
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
[ -f "$FB_GAME_DIR/en/RuvoImg/Title.png" ] || fb_fail "no English title picture"
fb_start_display
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
FB_GAME_ARGS=()
fb_start_game
fb_find_window
fb_focus
# At the drawing area's own size, so that the text's pixels can be measured.
fb_fill_screen
fb_log "drawing area ${FB_BW}x${FB_BH} at $FB_BX,$FB_BY"

english=$(fb_scaled "$FB_GAME_DIR/en/RuvoImg/Title.png" "$FB_GAME_DIR/RuvoImg/Select.png" 50 808)
japanese=$(fb_scaled "$FB_GAME_DIR/RuvoImg/Title.png" "$FB_GAME_DIR/RuvoImg/Select.png" 50 808)
fb_wait_for_picture title "$english" "${FB_WHOLE[@]}" 20 20
(($(fb_diff "$FB_LAST_SHOT" "$japanese" 100 100 900 260) > 50)) ||
    fb_fail "the English title cannot be told from the Japanese one"

# A new game: the opening message in the message window.
xdotool key Return
sleep 3
shot=$(fb_shot opening)
# The white text's box in each line of the message (its top-left at 400, 860).
ink() {  # y height: prints "width height" of the white pixels in that band
    convert "$shot" -crop "1430x$2+$((FB_BX + 400))+$((FB_BY + $1))" +repage \
        -fill black +opaque white -trim -format '%w %h\n' info: 2>/dev/null
}
read -r w1 h1 < <(ink 858 26)
read -r w2 h2 < <(ink 884 26)
fb_log "first line ${w1}x$h1, second line ${w2}x$h2"
# "Huh?" is four proportional Latin letters, 58 pixels of ink at 24 in the
# shipped font, where the Japanese first line's three kana take 64;
# "Nobody's here yet?" takes 226, the Japanese second line 208.
((h1 > 10 && w1 >= 52 && w1 <= 62)) || fb_fail "the first line is not \"Huh?\" (${w1}x$h1); see $shot"
((h2 > 10 && w2 >= 218 && w2 <= 236)) ||
    fb_fail "the second line is not \"Nobody's here yet?\" (${w2}x$h2); see $shot"
fb_log "ok"
