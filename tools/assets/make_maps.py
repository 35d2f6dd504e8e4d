#!/usr/bin/env python3
"""Builds the school's three maps: assets/Collision.csv, assets/Tool.csv and
assets/Item.csv, plus tools/assets/layout/rooms.txt, a character picture of every
room that the room painter and people read.

    python3 tools/assets/make_maps.py               # into assets/ and tools/assets/layout/
    python3 tools/assets/make_maps.py --out DIR     # all four files into DIR

The output is the same on every run; the tests rebuild the maps into a
folder of their own and compare them with the committed ones byte for byte.

The school, floor by floor (room column, room row):
  (0,0) classroom      - where the morning starts; the tool-room key.
  (1,0) corridor       - barricaded halfway; the east end is only reached
                         from the tool room, and its stairs go down.
  (2,0) tool room      - the cleaning locker to hide in; dark at the back.
  (3,0) lower corridor - a stair landing walled off at its top right; the
                         stairs down to the entrance; the study-room door.
  (4,0) study room     - the front-entrance key.
  (0,1) entrance       - the study-room key, the shoe lockers, the front door.

Every solid mass is a one-tile wall outline around an unlit interior: what
walks inside a wall is not seen. Doors and stairs are single tiles sunk into
a recess one tile deep, so they are always met square on.

Characters in the room pictures:
  '.' lit floor        ',' unlit floor (the monster is not seen there)
  '#' wall             ' ' inside a wall (unlit, never walked on)
  'F' door forward     'B' door back     'U' stairs forward     'D' stairs back
  '1'..'7' furniture of that kind in "Tool.png", solid
"""

import argparse
import os

from school import (COLLISION_GRID_COLUMNS as COLLISION_COLUMNS,
                    COLLISION_GRID_ROWS as COLLISION_ROWS, ROOM_TILE_COLUMNS as COLS,
                    ROOM_TILE_ROWS as ROWS)
from tile_grid import CHAR_KIND, EMPTY, WALKABLE_CHARS, WALL, write_grid

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAPS = ('Collision.csv', 'Tool.csv', 'Item.csv')

# Item spots, room-local tiles; the one grid serves every room.
TOOL_ROOM_KEY = (10, 7)     # classroom, and the study-room key at the entrance
HIDING_PLACE = (17, 7)      # the cleaning locker in the tool room
ENTRANCE_KEY = (11, 10)     # study room


class Room:
    def __init__(self, rows=ROWS):
        self.rows = rows
        self.cells = [[' '] * COLS for _ in range(rows)]

    def fill(self, c0, r0, c1, r1, ch):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.cells[r][c] = ch

    def put(self, c, r, ch):
        self.cells[r][c] = ch

    def outline(self):
        """Turns every interior cell that touches a walkable one into wall."""
        out = [row[:] for row in self.cells]
        for r in range(self.rows):
            for c in range(COLS):
                if self.cells[r][c] != ' ':
                    continue
                for dr in (-1, 0, 1):
                    for dc in (-1, 0, 1):
                        rr, cc = r + dr, c + dc
                        if 0 <= rr < self.rows and 0 <= cc < COLS and \
                                self.cells[rr][cc] in WALKABLE_CHARS:
                            out[r][c] = '#'
        self.cells = out

    def text(self):
        return [''.join(row) for row in self.cells]


def door_recess(room, door, passage, ch):
    """A door tile with the one-tile passage that leads to it."""
    room.put(*passage, '.')
    room.put(*door, ch)


def stairs_down(room, column):
    """Stairs down from the bottom edge: a passage two tiles deep whose
    stairs tile lies just below the screen, so the pupil walks off the
    bottom edge and arrives a floor lower clear of the top edge."""
    room.fill(column - 1, 15, column - 1, 16, ' ')
    room.fill(column + 1, 15, column + 1, 16, ' ')
    room.fill(column, 15, column, 16, '.')
    room.put(column, 17, 'U')


def classroom():
    r = Room()
    r.fill(1, 6, 28, 15, '.')
    r.fill(16, 6, 18, 8, '7')           # the teacher's cabinets
    r.fill(10, 9, 12, 9, '2')           # the teacher's desk
    r.fill(10, 10, 12, 11, '4')         # piled chairs behind it
    # Pupils' desks; the bottom left stays clear for the key help.
    for row in (11, 13):
        for col in (14, 16, 20, 22, 24, 26):
            r.put(col, row, '1')
    for col in (2, 4, 6):
        r.put(col, 8, '1')
    r.put(1, 6, '3')
    r.put(27, 6, '5')
    r.put(1, 15, '6')
    door_recess(r, (29, 15), (28, 15), 'F')
    r.put(28, 14, ' ')
    r.outline()
    return r


def corridor():
    r = Room(rows=18)
    r.fill(1, 9, 28, 15, '.')
    r.fill(25, 9, 25, 15, '4')          # desks piled across the corridor
    r.fill(10, 9, 12, 11, ' ')          # a pillar
    # West part: the classroom door and the tool-room door.
    r.fill(19, 14, 21, 15, ' ')
    door_recess(r, (20, 15), (21, 15), 'B')
    r.fill(6, 6, 6, 8, '.')
    r.put(6, 5, 'F')
    # East end: reached from the tool room, stairs down to the lower corridor.
    r.fill(27, 6, 27, 8, '.')
    stairs_down(r, 27)
    r.fill(1, 9, 3, 15, ',')            # the far west end is unlit
    r.outline()
    return r


def tool_room():
    r = Room(rows=18)
    r.fill(1, 7, 28, 15, '.')
    r.fill(9, 7, 12, 11, ' ')           # shelving block
    r.fill(14, 7, 28, 9, ',')           # unlit strip along the back wall
    r.fill(19, 1, 28, 6, ',')           # the unlit storage at the back
    r.fill(23, 3, 24, 4, ' ')           # a stack of crates in the dark
    r.put(5, 6, '.')
    r.put(5, 5, 'F')                    # to the lower corridor
    r.put(6, 16, 'B')                   # doors back to the corridor
    r.put(5, 15, ' ')
    r.put(7, 15, ' ')
    r.put(26, 15, ' ')
    r.put(28, 15, ' ')
    r.put(27, 16, 'B')
    r.put(13, 13, '6')
    r.put(2, 8, '4')
    r.put(3, 8, '4')
    r.put(20, 12, '5')
    r.put(21, 12, '5')
    r.outline()
    return r


def lower_corridor():
    r = Room(rows=18)
    r.fill(1, 9, 28, 15, '.')
    r.fill(10, 9, 12, 11, ' ')          # a pillar
    # The stair landing at the top right, walled off from the corridor.
    r.fill(27, 1, 27, 2, '.')
    door_recess(r, (25, 2), (26, 2), 'B')
    # From the entrance's stairs.
    r.fill(21, 7, 21, 8, '.')
    # The study-room door, on the far side of where the monster waits.
    r.fill(14, 6, 14, 8, '.')
    r.put(14, 5, 'F')
    stairs_down(r, 3)                   # down to the entrance
    r.fill(26, 9, 28, 15, ',')          # the east end is unlit
    r.outline()
    return r


def study_room():
    r = Room(rows=18)
    r.fill(1, 9, 28, 15, '.')
    r.fill(20, 6, 20, 8, '.')
    r.put(20, 5, 'F')                   # to the entrance
    r.put(13, 15, ' ')
    r.put(15, 15, ' ')
    r.put(14, 16, 'B')                  # back to the lower corridor
    for row in (12, 14):
        for col in (9, 17, 19, 22):
            r.put(col, row, '1')
    r.fill(1, 9, 1, 10, '5')
    r.fill(27, 9, 28, 9, '5')
    r.put(9, 9, '3')
    r.outline()
    return r


def entrance():
    """World rows 16..33; row 0 here is world row 16, shared with the
    classroom's bottom wall."""
    r = Room(rows=18)
    r.fill(1, 7, 28, 15, '.')           # world rows 23..31
    r.fill(16, 7, 18, 9, ' ')           # shoe lockers
    r.fill(10, 10, 12, 12, ' ')         # shoe lockers
    r.fill(4, 7, 6, 8, ' ')             # shoe lockers
    r.fill(12, 7, 14, 9, ' ')           # the stairs up
    door_recess(r, (13, 8), (14, 8), 'B')
    r.put(12, 8, ' ')
    r.fill(28, 11, 28, 13, ' ')
    door_recess(r, (29, 12), (28, 12), 'F')   # the front door
    r.outline()
    return r


def build():
    rooms = {(0, 0): classroom(), (1, 0): corridor(), (2, 0): tool_room(),
             (3, 0): lower_corridor(), (4, 0): study_room()}
    hall = entrance()

    collision = [[EMPTY] * COLLISION_COLUMNS for _ in range(COLLISION_ROWS)]
    tool = [[0] * COLLISION_COLUMNS for _ in range(ROWS)]
    # Under the rooms beyond the entrance: a wall under their bottom row.
    for c in range(COLS, COLLISION_COLUMNS):
        collision[17][c] = WALL
    for (rx, _), room in rooms.items():
        for r, line in enumerate(room.text()):
            for c, ch in enumerate(line):
                world = (r, rx * COLS + c)
                if r == 17 and ch not in 'U':
                    continue  # below the screen only the stairs count
                if ch.isdigit():
                    collision[world[0]][world[1]] = WALL
                    tool[r][world[1]] = int(ch)
                else:
                    collision[world[0]][world[1]] = CHAR_KIND[ch]
    for r, line in enumerate(hall.text()):
        for c, ch in enumerate(line):
            kind = WALL if ch.isdigit() else CHAR_KIND[ch]
            if r == 0:
                continue  # world row 16 is the classroom's bottom wall
            collision[16 + r][c] = kind
    items = [[0] * COLS for _ in range(ROWS)]
    for (c, r), kind in ((TOOL_ROOM_KEY, 1), (HIDING_PLACE, 2), (ENTRANCE_KEY, 1)):
        items[r][c] = kind
    return rooms, hall, collision, tool, items


def rooms_text(rooms, hall):
    names = {(0, 0): 'classroom', (1, 0): 'corridor', (2, 0): 'tool room',
             (3, 0): 'lower corridor', (4, 0): 'study room'}
    out = []
    for key, room in sorted(rooms.items()):
        out.append(f'room {key[0]},{key[1]} {names[key]} (rows 0..16, or 0..17 where stairs lie below the screen)')
        out.extend(room.text())
        out.append('')
    out.append('room 0,1 entrance (world rows 16..33; first line is world row 16)')
    out.extend(hall.text())
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description='Builds the school\'s maps.')
    parser.add_argument('--out', metavar='DIR',
                        help='write the three maps and rooms.txt into DIR '
                             '(default: assets/ and tools/assets/layout/)')
    args = parser.parse_args()
    maps_dir = args.out or os.path.join(ROOT, 'assets')
    layout_dir = args.out or os.path.join(ROOT, 'tools', 'assets', 'layout')

    rooms, hall, collision, tool, items = build()
    os.makedirs(maps_dir, exist_ok=True)
    for name, grid in zip(MAPS, (collision, tool, items)):
        write_grid(os.path.join(maps_dir, name), grid)
    os.makedirs(layout_dir, exist_ok=True)
    with open(os.path.join(layout_dir, 'rooms.txt'), 'w', newline='\n') as f:
        f.write(rooms_text(rooms, hall))


if __name__ == '__main__':
    main()
