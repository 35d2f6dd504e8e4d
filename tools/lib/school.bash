# The school's numbers for the scripts, as shell variables (SCREEN_WIDTH,
# SCREEN_HEIGHT, TILE_SIZE, ...), read from the game's headers by
# tools/assets/school.py; and the Xvfb screen that holds the whole drawing area.
#     source "$root/tools/lib/school.bash"
eval "$(python3 "$(dirname "${BASH_SOURCE[0]}")/../assets/school.py" --shell)"
XVFB_SCREEN="${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24"
