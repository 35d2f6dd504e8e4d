#!/usr/bin/env bash
# Fuzzes the tile-grid reader and the file layer under it, then the settings
# file's reader, then the picture path (header, chunk walk, decoding,
# see-through analysis), with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), from the seed files in fuzz/corpus and
# the three shipped grids, fuzz/settings_corpus, and the PNG files that
# fuzz/picture_seeds.py writes with the game's smaller pictures.
#
#   tools/run/fuzz.sh            one minute for the grids, 20 s for the settings
#                            and 30 s for the pictures, as CI runs it
#   tools/run/fuzz.sh 3600       an hour for the grids (a third of it for the
#                            settings, half for the pictures), or any number
#                            of seconds
#
# Exits non-zero if the fuzzer finds a crash, a sanitizer report or a broken
# property; the input that did it is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DFIRSTBELL_TESTS=OFF -DFIRSTBELL_FUZZ=ON -DFIRSTBELL_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_tile_grid fuzz_settings fuzz_picture

# In memory where there is room: the target writes each input to a file.
work=$(mktemp -d /dev/shm/firstbell-fuzz.XXXXXX 2>/dev/null || mktemp -d /tmp/firstbell-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds" build-fuzz/artifacts
cp fuzz/corpus/* assets/Collision.csv assets/Tool.csv assets/Item.csv "$work/seeds/"

# Inputs up to 4 KB reach past every grid's last row and column.
TMPDIR=$work build-fuzz/fuzz/fuzz_tile_grid -max_total_time="$seconds" -timeout=10 \
    -max_len=4096 -dict=fuzz/tile_grid.dict -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ "$work/corpus" "$work/seeds"

# The settings file is at most 4 KB.
mkdir -p "$work/settings"
TMPDIR=$work build-fuzz/fuzz/fuzz_settings -max_total_time="$(((seconds + 2) / 3))" -timeout=10 \
    -max_len=4200 -dict=fuzz/settings.dict -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ "$work/settings" fuzz/settings_corpus

# Pictures up to 8 KB: the seeds and the game's pictures that small. A
# decoding that reads on and on fails on the time limit, one that takes far
# more memory than a picture may have on the memory limit. The image
# library's warnings on the target's stderr are dropped (the fuzzer's own
# reports and the sanitizers' still show).
mkdir -p "$work/pictures" "$work/picture_seeds"
/usr/bin/python3 fuzz/picture_seeds.py "$work/picture_seeds"
find assets -name '*.png' -size -8k -exec cp {} "$work/picture_seeds/" \;
TMPDIR=$work build-fuzz/fuzz/fuzz_picture -max_total_time="$(((seconds + 1) / 2))" -timeout=10 \
    -rss_limit_mb=1024 -max_len=8192 -close_fd_mask=2 -dict=fuzz/picture.dict -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ "$work/pictures" "$work/picture_seeds"
