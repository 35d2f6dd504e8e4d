#!/usr/bin/env bash
# The real game under Xvfb, played by random keys held for random spans at 60
# frames a second, for ten minutes (or the seconds given), with its resident
# memory sampled once a second. Fails if memory keeps growing: the last
# minute's peak may stand at most 8 MB above the peak of the first two
# minutes (by then every picture, sound and rendered text has been loaded).
#
#   tools/run/soak.sh [SECONDS [SEED]]      default 600 seconds, seed 1
set -euo pipefail
cd "$(dirname "$0")/../.."
# The game as it ships, whatever settings (F1) the user keeps: no settings file.
export XDG_CONFIG_HOME=/nonexistent/firstbell-settings
seconds=${1:-600}
seed=${2:-1}
tools/build/install-deps.sh
source tools/lib/school.bash
cmake --preset dev -DFIRSTBELL_TESTS=ON >/dev/null
cmake --build --preset dev --target game_driver

log=$(mktemp /tmp/firstbell-soak.XXXXXX)
trap 'rm -f "$log"' EXIT
(cd assets && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $XVFB_SCREEN" \
    ../build/dev/tests/game_driver soak "$seconds" "$seed" >"$log")

awk -v seconds="$seconds" '
    $1 == "rss_kb" { n++; t[n] = $2; kb[n] = $3 }
    $1 == "pumps" { pumps = $2 }
    END {
        if (n < 3) { print "soak: no memory samples"; exit 1 }
        if (t[n] - t[1] < seconds - 5) { printf "soak: the game ended after %d s\n", t[n] - t[1]; exit 1 }
        early = seconds >= 180 ? 120 : seconds / 3   # warm-up span, seconds
        late = seconds >= 180 ? 60 : seconds / 3     # final span, seconds
        t0 = t[1]
        for (i = 1; i <= n; i++) {
            s = t[i] - t0
            if (s <= early && kb[i] > earlyPeak) earlyPeak = kb[i]
            if (s >= seconds - late && kb[i] > latePeak) latePeak = kb[i]
            if (kb[i] > peak) peak = kb[i]
            if (s >= 60 && s % 60 == 0) printf "  %4d s  %6.1f MB\n", s, kb[i] / 1024
        }
        printf "soak: %d s, %d frames (%.1f a second); resident memory %.1f MB after %d s, %.1f MB in the last %d s, peak %.1f MB\n",
               t[n] - t0, pumps, pumps / (t[n] - t0 + 1e-9), earlyPeak / 1024, early, latePeak / 1024, late, peak / 1024
        if (latePeak > earlyPeak + 8 * 1024) { print "soak: memory keeps growing"; exit 1 }
        print "soak: memory flat"
    }' "$log"
