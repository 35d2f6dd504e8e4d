#!/bin/bash
# The desktop game ships without the code that only the tests, the benchmark
# and the tools use: none of the functions the test library (kit_sdl_hooks:
# reading the picture back, the options it starts the backend with, its
# hooks) defines is in the game's program, nor anything that reads the
# window back.
#
#   no_test_code.sh GAME TEST_LIBRARY
set -euo pipefail
game=$1
library=$2

# Mangled names, one a line, of the functions defined in the file.
functions() { nm --defined-only -P "$1" 2>/dev/null | awk '$2 == "T" { print $1 }' | sort -u; }

library_functions=$(functions "$library")
game_functions=$(functions "$game")
if ! grep -q ReadScreen <<<"$library_functions"; then
    echo "the test library $library defines no ReadScreen: not the library expected" >&2
    exit 1
fi
if [[ -z $game_functions ]]; then
    echo "no symbols in $game (stripped?): nothing to check" >&2
    exit 1
fi
shared=$(comm -12 <(echo "$library_functions") <(echo "$game_functions"))
if [[ -n $shared ]]; then
    echo "the game holds the test library's functions:" >&2
    c++filt <<<"$shared" >&2
    exit 1
fi
if read_back=$(nm -C "$game" | grep -E 'Read(Screen|Window|Surface)'); then
    echo "the game reads its picture back:" >&2
    echo "$read_back" >&2
    exit 1
fi
echo "the game holds none of the test library's $(wc -l <<<"$library_functions") functions"
