# Started from a folder that does not hold the game's files, the game finds
# them beside its program, or in the installed packages' data folder
# (<prefix>/share/games/firstbell for <prefix>/lib/games/firstbell/firstbell),
# and plays; so it does from a folder that holds only some of them (a stray
# grid and an empty picture folder). Where neither has them it says where it
# looked and how to start it, and ends with exit code 1 before it opens any
# window; where only a folder with some of them is found, it plays with what
# that holds, and the message that ends it names the folder.
source "$(dirname "$0")/lib/common.bash"

fb_use_game "$1" "$2"
fb_start_display

elsewhere=$FB_WORK/elsewhere
mkdir -p "$elsewhere"

partial=$FB_WORK/partial
mkdir -p "$partial/RuvoImg"
cp "$FB_GAME_DIR/Collision.csv" "$partial/"

# Starts program $2 from folder $3 (default: one without the game's files);
# its window must show the title, and closing it ends it with exit code 0.
plays_from_elsewhere() {
    local label=$1 program=$2 from=${3:-$elsewhere}
    fb_wait_until_no_copy_runs
    (cd "$from" && exec "$program" "${FB_GAME_ARGS[@]}") >"$FB_WORK/$label.log" 2>&1 &
    FB_GAME_PID=$!
    FB_PIDS+=("$FB_GAME_PID")
    fb_find_window
    fb_focus
    fb_geometry
    fb_wait_for_picture "$label" "$(fb_expected_title 101)" "${FB_WHOLE[@]}" 20 20
    fb_xwin close "$FB_WID"
    fb_wait_exit "$FB_GAME_PID" 10
    ((FB_EXIT == 0)) || fb_fail "$label: exit code $FB_EXIT"
}

# A copy of the program beside the game's files.
cp "$FB_BIN" "$FB_GAME_DIR/firstbell-copy"
plays_from_elsewhere beside "$FB_GAME_DIR/firstbell-copy"
plays_from_elsewhere beside-partial "$FB_GAME_DIR/firstbell-copy" "$partial"

# The installed packages' layout.
prefix=$FB_WORK/prefix
mkdir -p "$prefix/lib/games/firstbell" "$prefix/share/games"
cp "$FB_BIN" "$prefix/lib/games/firstbell/firstbell"
cp -a "$FB_GAME_DIR" "$prefix/share/games/firstbell"
plays_from_elsewhere installed "$prefix/lib/games/firstbell/firstbell"

# The program alone. Its display is one that does not exist: a game that
# tried to open its window would say that it cannot.
alone=$FB_WORK/alone
mkdir -p "$alone"
cp "$FB_BIN" "$alone/firstbell"
code=0
(cd "$elsewhere" && DISPLAY=:none exec "$alone/firstbell") >"$FB_WORK/alone.log" 2>&1 || code=$?
said=$(cat "$FB_WORK/alone.log")
fb_log "alone: exit code $code, said:"
echo "$said"
((code == 1)) || fb_fail "alone: exit code $code, expected 1"
for where in "$elsewhere" "$alone" "$(realpath -m "$alone/../../../share/games/firstbell")" "cd "; do
    grep -qF -- "$where" <<<"$said" || fb_fail "alone: the message does not name \"$where\""
done
grep -q "cannot start" <<<"$said" && fb_fail "alone: the game tried to open its window"

# The program alone, started from the folder with some of the files: it
# tries that one, and says so as it ends.
fb_wait_until_no_copy_runs
code=0
(cd "$partial" && exec "$alone/firstbell" "${FB_GAME_ARGS[@]}") >"$FB_WORK/partial.log" 2>&1 ||
    code=$?
said=$(cat "$FB_WORK/partial.log")
fb_log "alone in the partial folder: exit code $code, said:"
echo "$said"
((code == 1)) || fb_fail "partial: exit code $code, expected 1"
grep -qF -- "\"$(realpath "$partial")\"" <<<"$said" ||
    fb_fail "partial: the message does not name the folder it tried"
fb_log "ok"
