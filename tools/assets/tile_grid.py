"""The school's tile grids as the tools see them: the kinds of
"Collision.csv", the characters of tools/assets/layout/rooms.txt that stand for
them, and a reader that reads a grid file the way the game does
(src/world/tile_grid.cpp). The map maker, the room painter and their checks
all use this one module.
"""

# Collision kinds, numbered as in "Collision.csv" and the game's TileKind.
FREE, WALL, DOOR_FORWARD, DOOR_BACK, STAIRS_FORWARD, STAIRS_BACK, EMPTY = range(7)
# The kinds the pupil passes through to another room.
DOORS = (DOOR_FORWARD, DOOR_BACK, STAIRS_FORWARD, STAIRS_BACK)

# Characters of the room pictures in tools/assets/layout/rooms.txt. The digits
# '1'..'7' are furniture of that cell of "Tool.png", a wall underneath.
CHAR_KIND = {'.': FREE, ',': EMPTY, ' ': EMPTY, '#': WALL, 'F': DOOR_FORWARD,
             'B': DOOR_BACK, 'U': STAIRS_FORWARD, 'D': STAIRS_BACK}
WALKABLE_CHARS = set('.,FBUD')

# The grids' sizes are the game's, in tools/assets/school.py.

# A value keeps at most this many characters, as in the game.
MAX_VALUE_LENGTH = 9


def _strtol(text):
    """The C library's base-10 integer conversion: leading white space, an
    optional sign, digits up to the first non-digit; no digits is 0."""
    i = 0
    while i < len(text) and text[i] in ' \t\n\v\f\r':
        i += 1
    sign = 1
    if i < len(text) and text[i] in '+-':
        sign = -1 if text[i] == '-' else 1
        i += 1
    digits = ''
    while i < len(text) and '0' <= text[i] <= '9':
        digits += text[i]
        i += 1
    return sign * int(digits) if digits else 0


def parse_grid(text, columns, rows, kinds, default):
    """The rows x columns grid (a list of rows) that the game reads from
    text: a comma or a line feed stores the value collected since the last
    one, CR LF ends a line like LF, a value keeps its first nine characters,
    values outside range(kinds) and cells beyond the grid store nothing,
    whatever follows the last comma or line feed is dropped, and cells never
    written keep default."""
    grid = [[default] * columns for _ in range(rows)]
    r = c = 0
    value = []

    def store():
        kind = _strtol(''.join(value))
        value.clear()
        if 0 <= kind < kinds and c < columns and r < rows:
            grid[r][c] = kind

    def append(ch):
        if ch != '\0' and len(value) < MAX_VALUE_LENGTH:
            value.append(ch)

    pending_cr = False
    for ch in text:
        if pending_cr and ch != '\n':
            append('\r')
        pending_cr = False
        if ch == '\r':
            pending_cr = True
        elif ch == ',':
            store()
            c = min(c + 1, columns)
        elif ch == '\n':
            store()
            c, r = 0, min(r + 1, rows)
        else:
            append(ch)
    return grid


def read_grid(path, columns, rows, kinds, default):
    """parse_grid on a file's text (read as Latin-1: every byte one character)."""
    with open(path, encoding='latin-1', newline='') as f:
        return parse_grid(f.read(), columns, rows, kinds, default)


def write_grid(path, grid):
    """Writes a grid (a list of rows) the way the committed maps are written:
    values joined by commas, every line ended by a line feed."""
    with open(path, 'w', newline='\n') as f:
        for row in grid:
            f.write(','.join(str(v) for v in row) + '\n')
