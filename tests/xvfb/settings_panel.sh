# The settings panel in the real game: F1 opens it over the title, the arrow
# keys and Enter work it, and Esc closes it. In it the music goes down to
# 50 %, the language becomes English (the panel and, once closed, the title
# are in English at once) and walking left gets A as well; the title's
# cursor does not move meanwhile. The file is written as the panel closes,
# and the next start comes back to it (the English title, the panel's 50 %);
# --lang ja wins over the file's language for that start. A bad file is
# said in one line, and the defaults hold. The settings live in the
# scratch folder (XDG_CONFIG_HOME, lib/common.bash).
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
[ -f "$FB_GAME_DIR/en/RuvoImg/Title.png" ] || fb_fail "no English title picture"
settings=$XDG_CONFIG_HOME/firstbell/settings.txt
fb_start_display
# Each start in a window of the drawing area's own size.
start() {
    fb_start_game
    fb_find_window
    fb_focus
    fb_fill_screen
}
start

title=$(fb_expected_title 101)
english=$(fb_scaled "$FB_GAME_DIR/en/RuvoImg/Title.png" "$FB_GAME_DIR/RuvoImg/Select.png" 50 808)
panelArea=(560 240 800 600)  # the middle of the picture, where the panel lies
fb_wait_for_picture title "$title" "${FB_WHOLE[@]}" 20 20

# Open: the panel covers the middle of the title.
fb_keys F1
sleep 0.5
ja=$(fb_shot panel-ja)
(($(fb_diff "$ja" "$title" "${panelArea[@]}") > 300)) || fb_fail "no panel over the title; see $ja"
cp "$ja" "$FB_WORK/panel-ja.png"

# Music down to 50 %, then down the rows to the language (the 15th row):
# the system's, Japanese, English. The panel speaks English at once.
fb_keys Left Left Left Left Left
fb_keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down Right Right
sleep 0.5
en=$(fb_shot panel-en)
(($(fb_diff "$en" "$FB_WORK/panel-ja.png" "${panelArea[@]}" 5) > 20)) ||
    fb_fail "the panel's words did not change with the language; see $en"
[ ! -e "$settings" ] || fb_fail "the file was written while the panel was open"

# Walking left (the 5th row) gets A in its second slot; Esc closes.
fb_keys Up Up Up Up Up Up Up Up Up Up Right Return a
fb_shot panel-key >/dev/null
# Back to the top, as the panel opens next time, and closed.
fb_keys Up Up Up Up
closing=$(fb_shot panel-closing)
fb_keys Escape
fb_wait_for_picture title-en "$english" "${FB_WHOLE[@]}" 20 20
[ -f "$settings" ] || fb_fail "no settings file after the panel closed"
grep -qx 'music=50' "$settings" || fb_fail "music is not at 50 %: $(cat "$settings")"
grep -qx 'language=en' "$settings" || fb_fail "the language is not kept: $(cat "$settings")"
grep -qx 'key.left=Left A' "$settings" || fb_fail "A does not walk left: $(cat "$settings")"
[ "$(stat -c %a "$settings")" = 600 ] || fb_fail "the file is not the user's own"

# The panel's keys did not reach the game: the cursor is on the first entry.
# Quit from the title (its third entry).
fb_keys Down Down Return
fb_wait_exit "$FB_GAME_PID" 10
((FB_EXIT == 0)) || fb_fail "the game ended with $FB_EXIT"
grep -q 'settings' "$FB_WORK/game0.log" && fb_fail "the settings said something: $(cat "$FB_WORK/game0.log")"

# The next start, with no --lang: the English title, and the panel's 50 %.
FB_GAME_ARGS=()
start
fb_wait_for_picture restart-en "$english" "${FB_WHOLE[@]}" 20 20
fb_keys F1
sleep 0.5
again=$(fb_shot panel-again)
(($(fb_diff "$again" "$closing" "${panelArea[@]}" 5) < 5)) ||
    fb_fail "the panel after a restart differs from the one closed; see $again and $closing"
fb_keys Escape
fb_keys Down Down Return
fb_wait_exit "$FB_GAME_PID" 10

# --lang ja wins over the file's English.
FB_GAME_ARGS=(--lang ja)
start
fb_wait_for_picture restart-ja "$title" "${FB_WHOLE[@]}" 20 20
fb_keys Down Down Return
fb_wait_exit "$FB_GAME_PID" 10

# A file that is not one the game wrote: one line, the defaults, and the
# file left as it was.
echo 'music=loud' >"$settings"
start
fb_wait_for_picture bad-file "$title" "${FB_WHOLE[@]}" 20 20
fb_keys Down Down Return
fb_wait_exit "$FB_GAME_PID" 10
log=$FB_WORK/game3.log
(($(grep -c 'settings file' "$log") == 1)) || fb_fail "not one line for the bad file: $(cat "$log")"
[ "$(cat "$settings")" = 'music=loud' ] || fb_fail "the bad file was changed"
fb_log "ok"
