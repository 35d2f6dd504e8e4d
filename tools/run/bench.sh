#!/usr/bin/env bash
# The benchmark: the game beside bare SDL programs, each figure with its floor
# measured in the same run and the ratio (see bench/bench.cpp). Runs under
# Xvfb, where every frame is drawn by the CPU (the worst machine a player may
# have), then on SDL's offscreen driver. Exits non-zero if a target is missed.
#
#   tools/run/bench.sh                      everything, both drivers
#   tools/run/bench.sh --only frames --runs 3   options are passed on to bench
set -euo pipefail
cd "$(dirname "$0")/../.."
# The game as it ships, whatever settings (F1) the user keeps: no settings file.
export XDG_CONFIG_HOME=/nonexistent/firstbell-settings
tools/build/install-deps.sh
source tools/lib/school.bash
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIRSTBELL_BENCH=ON \
    -DFIRSTBELL_TESTS=ON >/dev/null
cmake --build build-bench --target bench bench_bare bench_game bench_record game_driver \
    record_playthrough

status=0
echo "== Xvfb (X11, drawn by the CPU)"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $XVFB_SCREEN" build-bench/bench/bench "$@" || status=1
echo
echo "== offscreen driver"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build-bench/bench/bench "$@" || status=1
exit $status
