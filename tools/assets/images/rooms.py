"""Room pictures, painted from the school's maps.

Walls, doors, stairs, lit and unlit floor come from assets/Collision.csv;
tiles that are solid only because furniture stands on them (assets/Tool.csv)
are painted as floor, since the game draws the furniture over the picture;
the hiding place comes from assets/Item.csv. Each room adds its own
decoration (blackboard, windows, shoe lockers, the cleaning locker) placed
relative to what the grid says, so a changed layout repaints correctly.

The view is three-quarter top-down: floors are seen from above and every
wall that has floor below it shows its front face, two tiles tall, and three
where the wall mass above leaves room for the upper wall; over those the
ceiling shows, its fittings switched off, fading into the dark. Rooms are
painted at half size (32-pixel tiles) and doubled, with small lettering
added afterwards at full size. The lower-left corner stays open for the key
help, in a shadow that makes it an unlit corner of the room.
"""
import math
import os
from collections import deque

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from school import (COLLISION_GRID_COLUMNS as COLS, COLLISION_GRID_ROWS as ROWS,
                    ITEM_GRID_ROWS, ROOM_COLUMNS, ROOM_HEIGHT as ROOM_H,
                    ROOM_TILE_COLUMNS as ROOM_COLS,
                    ROOM_TILE_ROWS, ROOM_WIDTH as ROOM_W, TILE_SIZE, TOOL_GRID_ROWS)
from tile_grid import (DOOR_BACK as DOOR_B, DOOR_FORWARD as DOOR_F, EMPTY, FREE,
                       STAIRS_BACK as STAIRS_B, STAIRS_FORWARD as STAIRS_F, WALL,
                       read_grid)

from . import words
from .common import ASSETS, EXIT_GREEN, LAMP, font, rng, shade, to_image

T = TILE_SIZE // 2           # tile size at half scale

# Where the game writes the key help before drawing the room picture over it
# (x0, y0, x1, y1, full size, right and bottom exclusive): its lines start at
# (10, 750) and end near x 382, y 863. Fully transparent in every room, deep in
# a shadow that falls over the lower-left corner, so that with the help hidden
# the black behind is only the darkest part of an unlit corner.
HELP_OPENING = (0, 740, 440, 880)
# The shadow: rounded squares (exponent 3) about the left edge, black from the
# first, which holds the opening and a rim round it, to the last, where the
# room is untouched; in between they grow and sink toward the corner.
# (half width, half height, centre y) of the first and the last.
HELP_SHADOW = ((520, 125, 810), (880, 400, 870))
TOP_DARK = 150      # half-scale pixels over which the mass above the walls fades in

ROOMS = {
    (0, 0): "Map/ClassRoom.png",
    (1, 0): "Map/Corridor1.png",
    (2, 0): "Map/Floor.png",
    (3, 0): "Map/Corridor2.png",
    (4, 0): "Map/Floor2.png",
    (0, 1): "Map/Entrance.png",
}

# The room whose hiding-place spot (Item.csv kind 2) is the cleaning locker.
HIDING_ROOM = (2, 0)


class World:
    """The collision grid with the painter's reading of each tile."""

    def __init__(self, collision, tool, items):
        self.kind = collision
        self.tool = tool
        self.items = items
        k = collision
        furn = np.zeros_like(k, bool)
        furn[:tool.shape[0], :tool.shape[1]] = tool > 0
        self.furniture = furn & (k == WALL)
        open_kinds = np.isin(k, (FREE, DOOR_F, DOOR_B, STAIRS_F, STAIRS_B))
        walkable = open_kinds | self.furniture
        # Unlit floor: EMPTY tiles reached from plain floor without crossing
        # walls. Furniture does not count (it may stand against a wall's void),
        # and neither do doors and stairs (what lies beyond them is elsewhere).
        dark = np.zeros_like(walkable)
        q = deque()
        for r, c in zip(*np.nonzero(k == FREE)):
            q.append((r, c))
        seen = k == FREE
        while q:
            r, c = q.popleft()
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                rr, cc = r + dr, c + dc
                if 0 <= rr < ROWS and 0 <= cc < COLS and not seen[rr, cc] and k[rr, cc] == EMPTY:
                    seen[rr, cc] = True
                    dark[rr, cc] = True
                    q.append((rr, cc))
        self.dark = dark
        self.walkable = walkable
        self.floor = walkable | dark           # painted as floor
        self.solid = ~self.floor               # walls and the voids inside them
        # furniture in unlit surroundings is unlit too
        for r, c in zip(*np.nonzero(self.furniture)):
            nb = [(r + dr, c + dc) for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1))
                  if 0 <= r + dr < ROWS and 0 <= c + dc < COLS]
            if any(self.dark[p] for p in nb) and not any(
                    k[p] == FREE for p in nb):
                self.dark[r, c] = True

    def is_solid(self, r, c):
        if 0 <= r < ROWS and 0 <= c < COLS:
            return bool(self.solid[r, c])
        return True

    def at(self, r, c):
        if 0 <= r < ROWS and 0 <= c < COLS:
            return int(self.kind[r, c])
        return EMPTY

    def is_face(self, r, c):
        """A wall seen from the front: solid with floor below it."""
        return self.is_solid(r, c) and not self.is_solid(r + 1, c) and not self.is_door(r + 1, c)

    def is_door(self, r, c):
        return self.at(r, c) in (DOOR_F, DOOR_B, STAIRS_F, STAIRS_B)

    def opening(self, r, c):
        """Which side of a door or stairs tile the floor is on: (dr, dc)."""
        for dr, dc in ((1, 0), (0, 1), (0, -1), (-1, 0)):
            if self.walkable[r + dr, c + dc] if (0 <= r + dr < ROWS and 0 <= c + dc < COLS) else False:
                return dr, dc
        return 1, 0


def load_world():
    def grid(name, columns, rows, kinds, default):
        return np.array(read_grid(os.path.join(ASSETS, name), columns, rows, kinds, default),
                        np.int32)
    # only kinds 0..5 are loaded in the game; 6 and anything else is EMPTY
    k = grid("Collision.csv", COLS, ROWS, 6, EMPTY)
    tool = grid("Tool.csv", COLS, TOOL_GRID_ROWS, 8, 0)
    items = grid("Item.csv", ROOM_COLS, ITEM_GRID_ROWS, 6, 0)
    return World(k, tool, items)


# --- materials --------------------------------------------------------------

def _noise(r, h, w, amp):
    return r.normal(0, amp, (h, w, 1))


def floor_wood(h, w, r):
    """Floorboards running up and down the room, cool in the night."""
    base = np.zeros((h, w, 3), np.float32)
    plank = 8
    for x0 in range(0, w, plank):
        tone = r.uniform(-7, 7)
        col = np.array([104, 92, 86]) + tone
        base[:, x0:x0 + plank] = col
        base[:, x0] = col - 26
        off = int(r.integers(0, 64))
        for y in range(off % 64, h, 64):
            base[y:y + 1, x0:x0 + plank] = col - 24
    base += _noise(r, h, w, 2.5)
    return base


def floor_boards(h, w, r):
    """The old top-floor corridor: long honey-coloured boards laid along it,
    waxed, with a grain that runs the length of each board."""
    base = np.zeros((h, w, 3), np.float32)
    board = 8
    for y0 in range(0, h, board):
        x = -int(r.integers(0, 140))
        while x < w:
            n = int(r.integers(80, 170))
            col = np.array([128, 100, 74], np.float32) + r.uniform(-8, 8)
            xa, xb = max(0, x), min(w, x + n)
            if xa < xb:
                base[y0:y0 + board, xa:xb] = col
                base[y0:y0 + board, xa:xa + 1] = col - 28
            x += n
        base[y0:y0 + 1, :] -= 20
        base[y0 + board - 1:y0 + board, :] += 4
    grain = r.normal(0, 3.0, (h, w // 8 + 1, 1)).repeat(8, axis=1)[:, :w]
    base += grain + _noise(r, h, w, 1.5)
    return base


def floor_lino(h, w, r, a=(82, 94, 104), b=(76, 88, 98)):
    """Large linoleum tiles in a checker, with thin seams."""
    y, x = np.mgrid[0:h, 0:w]
    chk = ((x // 32 + y // 32) % 2)[:, :, None]
    base = np.where(chk == 0, np.array(a, np.float32), np.array(b, np.float32))
    seam = ((x % 32 == 0) | (y % 32 == 0))[:, :, None]
    base = np.where(seam, base - 14, base)
    base += _noise(r, h, w, 2.0)
    return base.astype(np.float32)


def floor_green_lino(h, w, r):
    """The lower corridor's green sheet linoleum, mottled, in wide strips."""
    base = np.full((h, w, 3), (60, 108, 86), np.float32)
    blot = Image.fromarray(np.clip(r.normal(128, 50, (h // 6, w // 6)), 0, 255).astype(np.uint8))
    blot = np.asarray(blot.resize((w, h), Image.BICUBIC)).astype(np.float32)[:, :, None]
    base += (blot - 128) * np.array([0.05, 0.09, 0.07])
    y = np.arange(h)[:, None, None]
    base = np.where(y % 64 == 0, base - 12, base)
    base += _noise(r, h, w, 1.8)
    return base


def floor_concrete(h, w, r):
    base = np.full((h, w, 3), (86, 88, 94), np.float32)
    blur = Image.fromarray(np.clip(r.normal(128, 40, (h // 4, w // 4)), 0, 255).astype(np.uint8))
    blur = np.asarray(blur.resize((w, h), Image.BILINEAR)).astype(np.float32)[:, :, None]
    base += (blur - 128) * 0.08
    base += _noise(r, h, w, 3.0)
    y, x = np.mgrid[0:h, 0:w]
    seam = ((x % 96 == 0) | (y % 96 == 0))[:, :, None]
    return np.where(seam, base - 12, base)


def floor_carpet(h, w, r):
    base = np.full((h, w, 3), (70, 76, 104), np.float32)
    y, x = np.mgrid[0:h, 0:w]
    chk = (((x // 32) + (y // 32)) % 2)[:, :, None]
    base = base + chk * 5
    base += _noise(r, h, w, 4.0)
    return base


def floor_stone(h, w, r):
    """Terrazzo slabs for the entrance hall."""
    y, x = np.mgrid[0:h, 0:w]
    base = np.full((h, w, 3), (104, 104, 110), np.float32)
    slab = (((x // 32) * 7 + (y // 32) * 3) % 5)[:, :, None] * 2.0
    base += slab
    speck = r.random((h, w)) < 0.06
    base[speck] -= 22
    speck2 = r.random((h, w)) < 0.03
    base[speck2] += 18
    seam = ((x % 32 == 0) | (y % 32 == 0))[:, :, None]
    return np.where(seam, base - 16, base)


# --- walls ------------------------------------------------------------------

ROOF = (22, 25, 40)
RIM = (72, 80, 108)
RIM_DK = (14, 16, 26)

# Each room's wall colours. A wall seen from the front is three tiles tall
# where the mass above it allows: the upper wall under the ceiling, then the
# wall with its windows and boards, then the wainscot and the baseboard.
PALETTES = {
    "plaster": dict(cap=(96, 106, 134), plaster=(132, 140, 160), plaster_dk=(116, 124, 146),
                    upper=(112, 120, 142), rail=(92, 100, 124), wainscot=(84, 90, 112),
                    wainscot_hi=(104, 110, 132), baseboard=(44, 48, 62), ceiling=(74, 80, 100)),
    # the top floor: cream walls over a wooden dado
    "cream": dict(cap=(150, 140, 120), plaster=(170, 160, 138), plaster_dk=(156, 146, 126),
                  upper=(146, 138, 120), rail=(112, 88, 66), wainscot=(118, 88, 62),
                  wainscot_hi=(146, 112, 80), baseboard=(66, 50, 40), ceiling=(96, 92, 86)),
    # the floor below: pale green walls, a darker green dado
    "mint": dict(cap=(112, 140, 128), plaster=(126, 156, 142), plaster_dk=(112, 142, 128),
                 upper=(106, 132, 122), rail=(70, 100, 88), wainscot=(60, 100, 84),
                 wainscot_hi=(80, 124, 104), baseboard=(36, 58, 50), ceiling=(76, 90, 88)),
    # bare concrete block in the tool room
    "block": dict(cap=(92, 94, 100), plaster=(112, 114, 118), plaster_dk=(104, 106, 110),
                  upper=(96, 98, 104), rail=(80, 82, 88), wainscot=(84, 86, 92),
                  wainscot_hi=(98, 100, 106), baseboard=(48, 50, 56), ceiling=(62, 64, 70)),
}


class Canvas:
    """A half-scale room canvas in float RGB, with an emissive layer."""

    def __init__(self, world, rx, ry, palette="plaster"):
        self.world = world
        self.rx, self.ry = rx, ry
        self.c0 = rx * ROOM_COLS
        top = ROOM_H * ry
        self.r0 = top // TILE_SIZE
        self.yoff = (top - self.r0 * TILE_SIZE) // 2
        self.nrows = ROOM_TILE_ROWS + 1   # a room may start part-way into a tile
        self.w, self.h = ROOM_COLS * T, self.nrows * T
        self.pal = PALETTES[palette]
        self.rgb = np.zeros((self.h, self.w, 3), np.float32)
        self.light = np.zeros((self.h, self.w, 3), np.float32)   # added light
        self.emit = np.zeros((self.h, self.w, 3), np.float32)    # glows, unaffected by dark
        self.lit = np.zeros((self.h, self.w), np.float32)        # 1 lit, 0 unlit
        self.late = []                                           # drawn after lighting
        self.labels = []                                         # full-size lettering
        self.faces = {}      # (row, col) of a wall or door seen from the front -> top row
        self.upper = set()   # those of them that reach up to the ceiling
        self.ceiling = {}    # (row, col) -> how many tiles above the wall's top

    def tiles(self):
        for rr in range(self.nrows):
            for cc in range(ROOM_COLS):
                yield rr, cc, self.r0 + rr, self.c0 + cc

    def xy(self, r, c):
        """Half-scale top-left corner of world tile (r, c)."""
        return (c - self.c0) * T, (r - self.r0) * T

    def rect(self, x0, y0, x1, y1, col, layer=None):
        a = self.rgb if layer is None else layer
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        y0, y1 = max(0, int(y0)), min(self.h, int(y1))
        if x0 < x1 and y0 < y1:
            a[y0:y1, x0:x1] = col

    def blend(self, x0, y0, x1, y1, col, alpha):
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        y0, y1 = max(0, int(y0)), min(self.h, int(y1))
        if x0 < x1 and y0 < y1:
            self.rgb[y0:y1, x0:x1] = self.rgb[y0:y1, x0:x1] * (1 - alpha) + np.array(col) * alpha

    def draw(self, fn):
        """Run an ImageDraw function on the RGB canvas (for polygons, lines)."""
        img = to_image(self.rgb)
        fn(ImageDraw.Draw(img))
        self.rgb = np.asarray(img).astype(np.float32)

    def glow(self, cx, cy, radius, col, strength, emissive=False):
        y, x = np.mgrid[0:self.h, 0:self.w].astype(np.float32)
        d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2) / radius
        f = np.clip(1 - d, 0, 1) ** 2 * strength
        target = self.emit if emissive else self.light
        target += f[:, :, None] * np.array(col, np.float32)[None, None, :] / 255.0

    def text(self, x, y, txt, size, fill, anchor="mm"):
        """Lettering at half-scale (x, y), drawn at full size after lighting."""
        self.labels.append(("text", x * 2, y * 2, txt, size, fill, anchor))

    def has_upper(self, r, c):
        return (r, c) in self.upper


def paint_floor(cv, material, seed):
    r = rng(seed)
    tex = material(cv.h, cv.w, r)
    w = cv.world
    for rr, cc, R, C in cv.tiles():
        if w.floor[R, C] if (0 <= R < ROWS) else False:
            x, y = cv.xy(R, C)
            cv.rgb[y:y + T, x:x + T] = tex[y:y + T, x:x + T]
            if not w.dark[R, C]:
                cv.lit[y:y + T, x:x + T] = 1.0
        else:
            x, y = cv.xy(R, C)
            cv.rect(x, y, x + T, y + T, ROOF)


def _deep(w, R, C):
    """Wall mass with no floor beside it: room to carry the upper wall and
    the ceiling."""
    if not w.is_solid(R, C) or w.is_face(R, C) or w.is_door(R, C):
        return False
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            rr, cc = R + dr, C + dc
            if 0 <= rr < ROWS and 0 <= cc < COLS and w.floor[rr, cc] and not w.is_door(rr, cc):
                return False
    return True


def plan_walls(cv, stairs_up=()):
    """Which tiles show a wall's front and how tall it stands; where the
    ceiling shows above it."""
    w = cv.world
    for rr, cc, R, C in cv.tiles():
        front = w.is_face(R, C)
        if not front and 0 <= R < ROWS and w.at(R, C) in (DOOR_F, DOOR_B) \
                and (R, C) not in stairs_up and w.opening(R, C) == (1, 0):
            front = True
        if not front:
            continue
        tall = w.is_solid(R - 1, C) and not w.is_face(R - 1, C) and not w.is_door(R - 1, C)
        cv.faces[(R, C)] = R - 1 if tall else R
        if tall and R - 2 >= cv.r0 and _deep(w, R - 2, C):
            cv.upper.add((R, C))
    # only a stretch of wall three tiles wide or more reaches the ceiling: a
    # pillar or the end of a partition stays a block
    for R, C in sorted(cv.upper):
        if (R, C - 1) in cv.upper:
            continue
        n = 1
        while (R, C + n) in cv.upper:
            n += 1
        for k in range(n):
            if n >= 3:
                cv.faces[(R, C + k)] = R - 2
            else:
                cv.upper.discard((R, C + k))
    for (R, C) in cv.upper:
        for d in range(1, 6):
            rc = (R - 2 - d, C)
            if rc[0] < cv.r0 or not _deep(w, *rc) or rc in cv.faces:
                break
            cv.ceiling[rc] = d


def paint_walls(cv):
    """Roof tops with rims; the fronts of walls, up to the ceiling where
    there is room; the ceiling above them."""
    w = cv.world
    for rr, cc, R, C in cv.tiles():
        if not w.is_solid(R, C):
            continue
        x, y = cv.xy(R, C)
        cv.rect(x, y, x + T, y + T, ROOF)
    # rims where a wall top meets floor at the sides or below
    for rr, cc, R, C in cv.tiles():
        if not w.is_solid(R, C):
            continue
        x, y = cv.xy(R, C)
        if not w.is_solid(R, C - 1):
            cv.rect(x, y, x + 3, y + T, RIM)
            cv.rect(x, y, x + 1, y + T, RIM_DK)
        if not w.is_solid(R, C + 1):
            cv.rect(x + T - 3, y, x + T, y + T, RIM)
            cv.rect(x + T - 1, y, x + T, y + T, RIM_DK)
        if not w.is_solid(R - 1, C):
            cv.rect(x, y, x + T, y + 3, RIM)
            cv.rect(x, y, x + T, y + 1, RIM_DK)
    paint_ceiling(cv)
    for (R, C), top in cv.faces.items():
        x, y = cv.xy(R, C)
        _, ty = cv.xy(top, C)
        if w.is_door(R, C):
            if (R, C) in cv.upper:
                upper_wall(cv, x, ty, x + T)
            continue
        face(cv, x, ty, x + T, y + T, upper=(R, C) in cv.upper)
    # a face's side edges where the face ends or steps down
    for (R, C), top in cv.faces.items():
        if w.is_door(R, C):
            continue
        x, y = cv.xy(R, C)
        _, ty = cv.xy(top, C)
        for side, xe in ((-1, x), (1, x + T - 2)):
            nb = (R, C + side)
            if nb in cv.faces and not w.is_door(*nb):
                if cv.faces[nb] > top:
                    cv.rect(xe, ty, xe + 2, cv.xy(cv.faces[nb], C)[1], RIM_DK)
            elif not w.is_solid(*nb) or w.is_door(*nb):
                cv.rect(xe, ty, xe + 2, y + T, RIM_DK)


def upper_wall(cv, x0, y0, x1):
    """The upper wall: from the cornice under the ceiling down to the rail."""
    p = cv.pal
    cv.rect(x0, y0, x1, y0 + T, p["upper"])
    cv.rect(x0, y0, x1, y0 + 2, p["cap"])
    cv.rect(x0, y0 + 2, x1, y0 + 3, RIM_DK)
    cv.blend(x0, y0 + 3, x1, y0 + 8, RIM_DK, 0.25)
    cv.rect(x0, y0 + T - 2, x1, y0 + T, p["rail"])


def face(cv, x0, y0, x1, y1, upper=False):
    p = cv.pal
    if upper:
        upper_wall(cv, x0, y0, x1)
        y0 += T
        cv.rect(x0, y0, x1, y1, p["plaster"])
    else:
        cv.rect(x0, y0, x1, y0 + 3, p["cap"])
        cv.rect(x0, y0, x1, y0 + 1, RIM)
        cv.rect(x0, y0 + 3, x1, y1, p["plaster"])
    h = y1 - y0
    cv.rect(x0, y0 + 3 + h // 3, x1, y1, p["plaster_dk"])
    cv.rect(x0, y1 - 12, x1, y1 - 2, p["wainscot"])
    cv.rect(x0, y1 - 12, x1, y1 - 11, p["wainscot_hi"])
    cv.rect(x0, y1 - 2, x1, y1, p["baseboard"])


def paint_ceiling(cv):
    """The ceiling over the room, seen from below beyond the top of the far
    wall: board panels and the fluorescent fittings, switched off, fading into
    the dark toward the viewer."""
    if not cv.ceiling:
        return
    p = np.array(cv.pal["ceiling"], np.float32)
    roof = np.array(ROOF, np.float32)
    cx = cv.w / 2.0
    for (R, C), d in cv.ceiling.items():
        x, y = cv.xy(R, C)
        wall_top = cv.xy(R + d, C)[1]
        u = (wall_top - (y + np.arange(T, dtype=np.float32)))[:, None]       # height above
        xs = (x + np.arange(T, dtype=np.float32))[None, :]
        spread = 1.0 + u / 150.0
        px = cx + (xs - cx) / spread                 # where the panel lines meet the wall
        seam_v = np.abs(((px + 12) % 24) - 12) * spread < 0.6
        rows = np.sqrt(u) * 1.9
        seam_h = np.abs(((rows + 0.5) % 2.0) - 1.0) < 0.12
        col = np.where((seam_v | seam_h)[:, :, None], p * 0.8, p)
        fade = np.exp(-u / 40.0)[:, :, None]
        cv.rgb[y:y + T, x:x + T] = roof + (col - roof) * fade
    # fittings: long housings parallel to the wall, one row near it and one
    # further out, spaced evenly along each stretch of ceiling
    top_of = {}
    for (R, C), d in cv.ceiling.items():
        cur = top_of.get(C)
        if cur is None or (cur[0] == R + d and d > cur[1]):
            top_of[C] = (R + d, d)
    for u0, u1, grow in ((9, 13, 1.0), (30, 37, 1.25), (58, 68, 1.5)):
        need = -(-u1 // T)
        cols = sorted(C for C, (U, depth) in top_of.items() if depth >= need)
        while cols:
            s0 = cols.pop(0)
            s1, U = s0, top_of[s0][0]
            while cols and cols[0] == s1 + 1 and top_of[cols[0]][0] == U:
                s1 = cols.pop(0)
            n = (s1 - s0 + 1) // 4
            for k in range(n):
                xc = (cv.xy(U, s0)[0] * (n - k - 0.5) + cv.xy(U, s1 + 1)[0] * (k + 0.5)) / n
                wall_top = cv.xy(U, s0)[1]
                ya, yb = wall_top - u1, wall_top - u0
                half = (T // 2 + 10) * grow
                xa, xb = int(xc - half), int(xc + half)
                f = float(np.exp(-(u0 + u1) / 2 / 44.0)) ** 0.7
                body = roof + (np.array((150, 152, 160)) - roof) * f
                tube = roof + (np.array((196, 200, 210)) - roof) * f
                cv.rect(xa, ya, xb, yb, body)
                cv.rect(xa + 2, ya + 1, xb - 2, yb - 1, tube)
                cv.rect(xa, yb, xb, yb + 1, roof + (np.array((60, 62, 72)) - roof) * f)


# --- doors and stairs --------------------------------------------------------

DOOR = (118, 94, 76)
DOOR_HI = (146, 118, 94)
DOOR_DK = (78, 62, 54)
GLASS = (40, 54, 84)


def door_face(cv, x, y, sign=None, upper=False):
    """A sliding classroom door in a wall seen from the front, two tiles tall."""
    top = y - T + 4
    cv.rect(x, y - T, x + T, y + T, cv.pal["plaster_dk"])
    if not upper:
        cv.rect(x, y - T, x + T, y - T + 3, cv.pal["cap"])
    cv.rect(x + 2, top, x + T - 2, y + T, DOOR_DK)                  # frame
    cv.rect(x + 4, top + 2, x + T - 4, y + T - 1, DOOR)
    cv.rect(x + 4, top + 2, x + 5, y + T - 1, DOOR_HI)
    cv.rect(x + 15, top + 2, x + 17, y + T - 1, DOOR_DK)            # meeting stiles
    for gx in (x + 7, x + 19):
        cv.rect(gx, top + 6, gx + 6, top + 22, GLASS)
        cv.rect(gx, top + 6, gx + 6, top + 7, (70, 86, 120))
    cv.rect(x + 12, y + 4, x + 13, y + 9, (200, 200, 206))          # handles
    cv.rect(x + 19, y + 4, x + 20, y + 9, (200, 200, 206))
    cv.rect(x + 2, y + T - 2, x + T - 2, y + T, (60, 62, 70))       # rail
    if sign == "exit":
        exit_sign(cv, x + T // 2, y - T - 7)


def exit_sign(cv, cx, cy):
    """The green running-figure sign, glowing."""
    cv.late.append(("exit", cx, cy))
    cv.glow(cx, cy + 4, 34, EXIT_GREEN, 0.55, emissive=True)


def door_side(cv, x, y, toward):
    """A door in a side wall, seen edge-on; toward = -1 floor is to the left."""
    px = x + T - 8 if toward < 0 else x + 2
    cv.rect(px - 1, y - 12, px + 7, y + T, DOOR_DK)
    cv.rect(px, y - 11, px + 6, y + T - 1, DOOR)
    cv.rect(px, y - 11, px + 6, y - 9, DOOR_HI)
    cv.rect(px + 2, y + 8, px + 4, y + 14, (200, 200, 206))
    cv.rect(x, y + T - 3, x + T, y + T, (60, 62, 70))


def door_bottom(cv, x, y):
    """A doorway in the near wall, seen from inside: the rail, the top edges
    of the two sliding doors, and the dark hall beyond."""
    cv.rect(x, y, x + T, y + T, (10, 10, 16))
    cv.rect(x + 1, y, x + T - 1, y + 3, (170, 170, 178))              # rail
    cv.rect(x + 1, y + 3, x + T // 2, y + 8, DOOR)                     # door tops
    cv.rect(x + T // 2, y + 4, x + T - 1, y + 9, DOOR_DK)
    cv.rect(x + 1, y + 3, x + T // 2, y + 4, DOOR_HI)
    cv.rect(x + 1, y + 9, x + T - 1, y + 12, (30, 30, 40))
    cv.glow(x + T / 2, y, 30, (130, 150, 200), 0.3)


def stairs(cv, x, y, opening, down=True):
    """Steps leading away from the floor at `opening` (dr, dc)."""
    dr, dc = opening
    n = 6
    for i in range(n):
        k = i / (n - 1)
        shade = (1.15 - 0.7 * k) if down else (0.75 + 0.45 * k)
        col = np.array([132, 134, 142]) * shade
        nose = np.array([190, 192, 200]) * shade
        s = T // n
        if dr == 1:     # floor below: steps go up the screen
            y0 = y + T - (i + 1) * s
            cv.rect(x + 3, y0, x + T - 3, y0 + s, col)
            cv.rect(x + 3, y0 + s - 1, x + T - 3, y0 + s, nose)
        elif dr == -1:  # floor above: steps go down the screen
            y0 = y + i * s
            cv.rect(x + 3, y0, x + T - 3, y0 + s, col)
            cv.rect(x + 3, y0, x + T - 3, y0 + 1, nose)
        else:           # floor at a side: steps go sideways
            x0 = x + i * s if dc == -1 else x + T - (i + 1) * s
            cv.rect(x0, y + 3, x0 + s, y + T - 3, col)
            cv.rect(x0, y + 3, x0 + 1, y + T - 3, nose)
    # handrails along the sides
    rail = (176, 150, 110)
    if dc == 0:
        cv.rect(x, y, x + 3, y + T, rail)
        cv.rect(x + T - 3, y, x + T, y + T, rail)
    else:
        cv.rect(x, y, x + T, y + 3, rail)
        cv.rect(x, y + T - 3, x + T, y + T, rail)
    cv.glow(x + T / 2, y + T / 2, 40, (150, 170, 220), 0.35)


def paint_doors(cv, stairs_up=(), skip=()):
    w = cv.world
    for rr, cc, R, C in cv.tiles():
        if not (0 <= R < ROWS) or (R, C) in skip:
            continue
        k = w.at(R, C)
        if k not in (DOOR_F, DOOR_B, STAIRS_F, STAIRS_B):
            continue
        x, y = cv.xy(R, C)
        op = w.opening(R, C)
        if k in (STAIRS_F, STAIRS_B) or (R, C) in stairs_up:
            cv.rect(x, y, x + T, y + T, (40, 42, 52))
            stairs(cv, x, y, op, down=(R, C) not in stairs_up)
            if (R, C) in stairs_up and floor_name(cv):
                plate(cv, x + T // 2, y - 10, floor_name(cv), size=14)
            cv.lit[y:y + T, x:x + T] = 1.0
        elif op == (1, 0):
            door_face(cv, x, y, sign="exit", upper=cv.has_upper(R, C))
            cv.lit[y - T:y + T, x:x + T] = 1.0
            name = DOOR_PLATES.get((cv.rx, cv.ry, k))
            if name:
                plate(cv, x + T // 2, y - T - 20, name)
        elif op == (-1, 0):
            door_bottom(cv, x, y)
        else:
            door_side(cv, x, y, op[1])
            exit_sign(cv, x + T // 2, y - 10)
            name = DOOR_PLATES.get((cv.rx, cv.ry, k))
            if name and w.is_solid(R - 1, C):
                plate(cv, x + T // 2, y - T + 8, name, size=14)


# --- decorations ----------------------------------------------------------

def face_runs(cv):
    """Horizontal runs of plain wall faces in this room: (row, c0, c1, tall)."""
    w = cv.world
    runs = []
    for R in range(cv.r0, min(ROWS, cv.r0 + cv.nrows)):
        C = cv.c0
        while C < cv.c0 + ROOM_COLS:
            if w.is_face(R, C) and not w.is_door(R, C):
                s = C
                while C + 1 < cv.c0 + ROOM_COLS and w.is_face(R, C + 1) and not w.is_door(R, C + 1):
                    C += 1
                tall = all(w.is_solid(R - 1, k) and not w.is_face(R - 1, k) for k in range(s, C + 1))
                runs.append((R, s, C, tall))
            C += 1
    return runs


def top_run(cv):
    runs = [r for r in face_runs(cv) if r[3]]
    return min(runs, key=lambda t: (t[0], -(t[2] - t[1]))) if runs else None


def main_row(cv):
    """The row of the far wall: the one with the most tiles of tall face."""
    counts = {}
    for R, c0, c1, tall in face_runs(cv):
        if tall:
            counts[R] = counts.get(R, 0) + (c1 - c0 + 1)
    return max(counts, key=lambda k: (counts[k], -k)) if counts else None


def lit_below(cv, R, C):
    w = cv.world
    return 0 <= R + 1 < ROWS and w.floor[R + 1, C] and not w.dark[R + 1, C]


def upper_runs(cv, R, c0, c1):
    """The stretches of faces c0..c1 of row R that reach the ceiling, as
    (x0, x1, top y) at half scale."""
    out = []
    C = c0
    while C <= c1:
        if cv.has_upper(R, C):
            s = C
            while C + 1 <= c1 and cv.has_upper(R, C + 1):
                C += 1
            out.append(upper_span(cv, R, s, C))
        C += 1
    return out


def upper_span(cv, R, c0, c1):
    """Half-scale x range and top y of the upper wall over faces c0..c1 of
    row R, or None where the wall does not reach the ceiling."""
    if not all(cv.has_upper(R, C) for C in range(c0, c1 + 1)):
        return None
    x0, y = cv.xy(R, c0)
    x1, _ = cv.xy(R, c1 + 1)
    return x0, x1, y - 2 * T


def window(cv, x, y, wtiles=1, moon=True, pool=True, curtains=None):
    """A window in a two-tile face whose lower tile starts at y."""
    x0, x1 = x + 3, x + wtiles * T - 3
    y0, y1 = y - T + 7, y + 12
    if y0 < 1:
        return
    cv.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, (60, 66, 86))
    sky = np.linspace(0, 1, y1 - y0)[:, None, None]
    grad = np.array([16, 22, 46]) * (1 - sky) + np.array([40, 52, 88]) * sky
    cv.rgb[y0:y1, x0:x1] = grad
    r = rng(x * 31 + y)
    for _ in range(wtiles * 2):
        sx, sy = int(r.integers(x0 + 1, x1 - 1)), int(r.integers(y0 + 1, y1 - 6))
        cv.rgb[sy, sx] = (170, 180, 210)
    # frames: two sashes, a transom
    for k in range(wtiles * 2 + 1):
        fx = x0 + (x1 - x0) * k // (wtiles * 2)
        cv.rect(fx - 1, y0, fx + 1, y1, (92, 100, 124))
    cv.rect(x0, y0 + 9, x1, y0 + 10, (92, 100, 124))
    cv.rect(x0 - 2, y1, x1 + 2, y1 + 2, (150, 156, 172))           # sill
    cv.draw(lambda d: d.line([(x0 + 3, y1 - 4), (x0 + 9, y0 + 12)], fill=(70, 86, 124)))
    if curtains:
        # curtains drawn back to both sides, gathered by a tie
        for cx0, cx1 in ((x0, x0 + 5), (x1 - 5, x1)):
            cv.rect(cx0, y0 - 2, cx1, y1 - 1, curtains)
            for fx in range(cx0 + 1, cx1, 2):
                cv.rect(fx, y0 - 2, fx + 1, y1 - 1, shade(curtains, 0.82))
            cv.rect(cx0, y0 + 14, cx1, y0 + 16, shade(curtains, 0.7))
        cv.rect(x0 - 2, y0 - 3, x1 + 2, y0 - 1, (96, 84, 70))         # rail
    if moon:
        cv.glow((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.8, (120, 150, 220), 0.5)
    if pool:
        cv.late.append(("pool", x0, y + T, x1, wtiles))


def moon_pool(cv, x0, y, x1, length=2.2):
    """Moonlight through a window: a slanted patch of paler floor."""
    img = Image.new("L", (cv.w, cv.h), 0)
    d = ImageDraw.Draw(img)
    L = length * T
    d.polygon([(x0 + 2, y), (x1 - 2, y), (x1 + 18, y + L), (x0 + 22, y + L)], fill=110)
    for k in range(1, (x1 - x0) // 15 + 1):
        fx = x0 + (x1 - x0) * k // max(1, ((x1 - x0) // 15) + 1)
        d.line([(fx, y), (fx + 20, y + L)], fill=40, width=2)
    img = img.filter(ImageFilter.GaussianBlur(2))
    m = np.asarray(img).astype(np.float32) / 255.0
    m *= cv.lit * (1 - cv.solidmask)
    cv.light += m[:, :, None] * np.array([0.45, 0.55, 0.8])


def blackboard(cv, R, c0, c1):
    x, y = cv.xy(R, c0)
    x1 = (c1 - cv.c0 + 1) * T
    y0, y1 = y - T + 6, y + 16
    cv.rect(x - 3, y0 - 3, x1 + 3, y1 + 3, (104, 84, 64))            # wooden frame
    cv.rect(x - 3, y0 - 3, x1 + 3, y0 - 2, (140, 116, 90))
    cv.rect(x, y0, x1, y1, (34, 64, 52))
    r = rng(c0 * 7 + R)
    # faint chalk: the date and duty names on the right, smudges
    for _ in range(30):
        sx = int(r.integers(x + 4, x1 - 8))
        sy = int(r.integers(y0 + 3, y1 - 4))
        cv.blend(sx, sy, sx + int(r.integers(4, 14)), sy + 1, (200, 214, 206), 0.18)
    cv.rect(x - 4, y1 + 3, x1 + 4, y1 + 6, (126, 104, 82))           # chalk tray
    cv.rect(x + 10, y1 + 2, x + 14, y1 + 3, (232, 232, 226))
    cv.rect(x + 18, y1 + 2, x + 21, y1 + 3, (230, 150, 150))
    cv.rect(x1 - 20, y1 + 1, x1 - 12, y1 + 3, (92, 92, 104))         # eraser
    cv.labels.append(("chalk", (x1 - 28) * 2, (y0 + 4) * 2, (x1 - 3) * 2))


def clock(cv, cx, cy, r=7):
    cv.draw(lambda d: (d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(50, 54, 70)),
                       d.ellipse([cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1],
                                 fill=(220, 220, 214)),
                       d.line([(cx, cy), (cx - 2, cy + r - 4)], fill=(30, 30, 40)),
                       d.line([(cx, cy), (cx + r - 3, cy - 2)], fill=(30, 30, 40))))


def speaker(cv, cx, cy):
    """The school's loudspeaker, a small grille box high on the wall."""
    cv.rect(cx - 7, cy - 5, cx + 7, cy + 5, (70, 66, 62))
    cv.rect(cx - 6, cy - 4, cx + 6, cy + 4, (104, 98, 90))
    for gy in range(cy - 3, cy + 4, 2):
        cv.rect(cx - 5, gy, cx + 5, gy + 1, (74, 70, 66))


def notice_board(cv, x0, y0, x1, y1, seed, cork=(150, 120, 92)):
    cv.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, (110, 90, 70))
    cv.rect(x0, y0, x1, y1, cork)
    r = rng(seed)
    cols = [(220, 218, 206), (200, 214, 230), (232, 214, 170), (226, 196, 196)]
    x = x0 + 2
    while x < x1 - 6:
        pw = int(r.integers(6, 10))
        ph = int(r.integers(7, max(8, y1 - y0 - 3)))
        py = y0 + int(r.integers(1, max(2, y1 - y0 - ph)))
        c = cols[int(r.integers(len(cols)))]
        cv.rect(x, py, min(x + pw, x1 - 1), min(py + ph, y1 - 1), c)
        for ly in range(py + 2, min(py + ph, y1 - 1) - 1, 2):
            cv.rect(x + 1, ly, min(x + pw, x1 - 1) - 1, ly + 1, np.array(c) * 0.75)
        cv.rect(x + pw // 2, py, x + pw // 2 + 1, py + 1, (200, 60, 60))
        x += pw + int(r.integers(2, 5))


def big_notice_board(cv, x0, y0, x1, y1, seed):
    """The corridor's long board: posters and notices in two rows, a few
    in colour, under a wooden header."""
    cv.rect(x0 - 3, y0 - 5, x1 + 3, y1 + 3, (96, 74, 56))
    cv.rect(x0 - 3, y0 - 5, x1 + 3, y0 - 4, (132, 104, 78))
    cv.rect(x0, y0, x1, y1, (140, 108, 80))
    r = rng(seed)
    papers = [(222, 220, 208), (222, 220, 208), (200, 214, 230), (236, 218, 160),
              (232, 190, 190), (180, 214, 184)]
    mid = (y0 + y1) // 2
    for ra, rb in ((y0 + 2, mid - 1), (mid + 1, y1 - 2)):
        x = x0 + 2 + int(r.integers(0, 4))
        while x < x1 - 8:
            pw = int(r.integers(7, 13))
            ph = int(r.integers(max(6, (rb - ra) - 6), rb - ra + 1))
            py = ra + int(r.integers(0, max(1, rb - ra - ph + 1)))
            c = papers[int(r.integers(len(papers)))]
            xe = min(x + pw, x1 - 2)
            cv.rect(x, py, xe, py + ph, c)
            if r.random() < 0.4:                                  # a poster's picture
                cv.rect(x + 1, py + 2, xe - 1, py + ph // 2, shade(c, 0.72))
            for ly in range(py + ph // 2 + 1, py + ph - 1, 2):
                cv.rect(x + 1, ly, xe - 1, ly + 1, shade(c, 0.7))
            cv.rect(x + pw // 2, py, x + pw // 2 + 1, py + 1, (210, 70, 60))
            x += pw + int(r.integers(2, 5))


def trophy_case(cv, x0, x1, y, seed):
    """A glass display case of cups, shields and medals, built into the wall
    (the lower face tile starts at y)."""
    top, bottom = y - T + 3, y + T - 1
    cv.rect(x0 + 1, top, x1 - 1, bottom, (92, 66, 46))                 # wooden case
    cv.rect(x0 + 1, top, x1 - 1, top + 2, (128, 96, 68))
    gx0, gx1, gy0, gy1 = x0 + 4, x1 - 4, top + 4, bottom - 9
    sky = np.linspace(0, 1, gy1 - gy0)[:, None, None]
    cv.rgb[gy0:gy1, gx0:gx1] = np.array([34, 38, 52]) * (1 - sky) + np.array([46, 48, 60]) * sky
    shelves = [gy0 + (gy1 - gy0) * k // 3 for k in (1, 2, 3)]
    r = rng(seed)
    gold, gold_hi = (200, 158, 72), (248, 214, 128)
    silver = (168, 176, 190)
    for sy in shelves:
        cv.rect(gx0, sy - 1, gx1, sy + 1, (120, 92, 64))
        x = gx0 + 2
        while x < gx1 - 5:
            kind = int(r.integers(0, 4))
            if kind == 0:                                            # a cup
                h = int(r.integers(9, 13))
                cv.rect(x + 1, sy - h, x + 6, sy - h + 5, gold)
                cv.rect(x, sy - h + 1, x + 1, sy - h + 3, gold)
                cv.rect(x + 6, sy - h + 1, x + 7, sy - h + 3, gold)
                cv.rect(x + 3, sy - h + 5, x + 4, sy - 2, gold)
                cv.rect(x + 2, sy - 2, x + 5, sy - 1, (70, 52, 40))
                cv.rect(x + 2, sy - h, x + 3, sy - h + 4, gold_hi)
                cv.glow(x + 3, sy - h + 2, 9, (255, 210, 120), 0.25, emissive=True)
                x += 9
            elif kind == 1:                                          # a shield
                cv.rect(x, sy - 10, x + 6, sy - 1, (74, 54, 40))
                cv.rect(x + 1, sy - 9, x + 5, sy - 3, silver)
                x += 8
            elif kind == 2:                                          # a medal on its ribbon
                cv.rect(x + 1, sy - 10, x + 3, sy - 5, (160, 50, 56))
                cv.rect(x, sy - 5, x + 4, sy - 2, gold_hi)
                x += 6
            else:                                                    # a pennant
                cv.draw(lambda d, x=x, sy=sy: d.polygon(
                    [(x, sy - 10), (x, sy - 4), (x + 8, sy - 7)], fill=(64, 84, 140)))
                x += 9
    # glass: a pale diagonal reflection and the frame
    cv.draw(lambda d: d.line([(gx0 + 4, gy1 - 2), (gx0 + 14, gy0 + 2)], fill=(92, 100, 124)))
    for fx in (gx0 - 1, (gx0 + gx1) // 2, gx1):
        cv.rect(fx, gy0, fx + 1, gy1, (120, 92, 64))
    cv.rect(x0 + 1, bottom - 8, x1 - 1, bottom, (78, 56, 40))            # cupboard below
    cv.rect((x0 + x1) // 2, bottom - 8, (x0 + x1) // 2 + 1, bottom, (56, 40, 30))


def mirror(cv, x0, x1, y):
    """A full-length mirror on the wall, where pupils straighten their
    uniforms; it catches the window light across the corridor."""
    top, bottom = y - T + 2, y + T - 5
    cv.rect(x0 + 4, top, x1 - 4, bottom, (150, 152, 160))                # steel frame
    gx0, gx1, gy0, gy1 = x0 + 6, x1 - 6, top + 2, bottom - 2
    t = np.linspace(0, 1, gy1 - gy0)[:, None, None]
    cv.rgb[gy0:gy1, gx0:gx1] = np.array([112, 130, 164]) * (1 - t) + np.array([70, 84, 112]) * t
    cv.draw(lambda d: (d.line([(gx0 + 2, gy0 + 16), (gx1 - 3, gy0 + 4)], fill=(188, 204, 228), width=2),
                       d.line([(gx0 + 3, gy0 + 26), (gx1 - 3, gy0 + 17)], fill=(150, 168, 200))))
    cv.rect(gx0, gy1 - 10, gx1, gy1, (62, 70, 92))                         # a dark floor in it
    cv.glow((gx0 + gx1) / 2, (gy0 + gy1) / 2, 22, (150, 170, 210), 0.35)


def calligraphy(cv, x0, x1, y0, seed):
    """Pupils' brush writing hung along the upper wall, one sheet beside
    the next on a rail."""
    r = rng(seed)
    cv.rect(x0, y0 + 5, x1, y0 + 6, (96, 80, 62))
    x = x0 + 3
    n = 0
    while x + 8 <= x1 - 2:
        n += 1
        if n % 5 == 0:                                                  # a gap between classes
            x += 8
            continue
        cv.rect(x, y0 + 6, x + 8, y0 + 28, (184, 180, 166))
        cv.rect(x, y0 + 6, x + 8, y0 + 7, (136, 132, 120))
        for k in range(int(r.integers(3, 5))):
            sy = y0 + 9 + k * 5
            cv.rect(x + 2 + int(r.integers(0, 2)), sy, x + 6, sy + 1 + int(r.integers(0, 2)),
                    (46, 44, 48))
            if r.random() < 0.5:
                cv.rect(x + 4, sy - 1, x + 5, sy + 3, (46, 44, 48))
        cv.rect(x + 1, y0 + 25, x + 3, y0 + 27, (176, 60, 56))              # the name seal
        x += 11


def hose_cabinet(cv, x0, x1, y):
    """The red fire-hose cabinet with its lamp, which burns all night."""
    cx = (x0 + x1) // 2
    top, bottom = y - T + 14, y + T - 6
    cv.rect(x0 + 3, top, x1 - 3, bottom, (118, 24, 26))
    cv.rect(x0 + 4, top + 1, x1 - 4, bottom - 1, (168, 38, 36))
    cv.rect(x0 + 4, top + 1, x1 - 4, top + 2, (204, 78, 70))
    cv.rect(x0 + 6, top + 4, x1 - 6, top + 11, (150, 30, 30))               # label plate
    cv.rect(x1 - 8, top + 18, x1 - 6, top + 26, (210, 196, 190))            # handle
    cv.rect(x0 + 4, (top + bottom) // 2 + 6, x1 - 4, (top + bottom) // 2 + 7, (118, 24, 26))
    label = words.tr("room", "消火栓")
    words.fits("fire-hose plate", label, font(13).getlength(label), (x1 - x0 - 12) * 2)
    cv.text(cx, top + 7.5, label, 13, (226, 206, 200, 255))
    # the lamp
    ly = top - 8
    cv.draw(lambda d: (d.ellipse([cx - 5, ly - 5, cx + 5, ly + 5], fill=(120, 24, 24)),
                       d.ellipse([cx - 4, ly - 4, cx + 4, ly + 4], fill=(255, 84, 70))))
    cv.glow(cx, ly, 30, (255, 50, 36), 0.75, emissive=True)
    cv.glow(cx, ly + 20, 40, (255, 60, 40), 0.25)


def fountain(cv, x0, x1, y):
    """A drinking fountain: a steel trough with three taps before a patch of
    white wall tiles."""
    ty0, ty1 = y - 10, y + 12
    cv.rect(x0 + 2, ty0, x1 - 2, ty1, (176, 180, 182))
    for gx in range(x0 + 2, x1 - 2, 5):
        cv.rect(gx, ty0, gx + 1, ty1, (140, 146, 150))
    for gy in range(ty0, ty1, 5):
        cv.rect(x0 + 2, gy, x1 - 2, gy + 1, (140, 146, 150))
    cv.rect(x0 + 1, y + 10, x1 - 1, y + 13, (206, 212, 220))               # the trough's rim
    cv.rect(x0 + 1, y + 13, x1 - 1, y + 21, (132, 138, 148))
    cv.rect(x0 + 1, y + 20, x1 - 1, y + 21, (96, 100, 110))
    cv.rect(x0 + 4, y + 21, x0 + 7, y + T - 1, (84, 88, 98))                # legs
    cv.rect(x1 - 7, y + 21, x1 - 4, y + T - 1, (84, 88, 98))
    n = 3
    for k in range(n):
        tx = x0 + (x1 - x0) * (2 * k + 1) // (2 * n)
        cv.rect(tx - 1, y + 6, tx + 2, y + 11, (214, 220, 228))
        cv.rect(tx - 2, y + 5, tx + 3, y + 7, (170, 176, 186))
    cv.glow((x0 + x1) / 2, y + 12, 26, (150, 170, 210), 0.3)


def banner(cv, x0, x1, y0, text, size=17):
    """A long paper banner on the upper wall, lettered with a brush."""
    cv.rect(x0, y0, x1, y0 + 14, (200, 192, 170))
    cv.rect(x0, y0, x1, y0 + 1, (150, 142, 124))
    cv.rect(x0, y0 + 13, x1, y0 + 14, (150, 142, 124))
    text = words.tr("room", text)
    words.fits("banner", text, font(size).getlength(text), (x1 - x0) * 2 - 8)
    cv.text((x0 + x1) / 2, y0 + 7, text, size, (46, 44, 50, 255))


def framed(cv, x0, y0, x1, y1, title, size=13, paper=(210, 204, 186)):
    """A framed paper on the wall with a title in brush letters."""
    cv.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, (84, 62, 46))
    cv.rect(x0, y0, x1, y1, paper)
    title = words.tr("room", title)
    words.fits("framed paper", title, font(size).getlength(title), (x1 - x0) * 2 - 8)
    cv.text((x0 + x1) / 2, (y0 + y1) / 2, title, size, (46, 44, 50, 255))


def pipes(cv, x0, x1, y0):
    """Service pipes along the top of a bare wall, clamped to it."""
    for py, th, col in ((y0 + 8, 4, (110, 112, 118)), (y0 + 16, 3, (128, 100, 84))):
        cv.rect(x0, py, x1, py + th, col)
        cv.rect(x0, py, x1, py + 1, shade(col, 1.25))
        for bx in range(x0 + 12, x1, 40):
            cv.rect(bx, py - 1, bx + 2, py + th + 1, (70, 72, 78))


def floor_number(cv, cx, cy, text):
    """A floor number on a plate at the stairs."""
    cv.rect(cx - 11, cy - 7, cx + 11, cy + 7, (40, 60, 96))
    cv.rect(cx - 10, cy - 6, cx + 10, cy + 6, (64, 92, 140))
    cv.text(cx, cy + 0.5, text, 18, (220, 228, 240, 255))


def floor_border(cv, col, inset=3, width=2):
    """A line laid into the floor along the foot of every wall."""
    w = cv.world
    for rr, cc, R, C in cv.tiles():
        if not (0 <= R < ROWS) or not w.floor[R, C] or w.is_door(R, C):
            continue
        x, y = cv.xy(R, C)
        if w.is_solid(R - 1, C) and not w.is_door(R - 1, C):
            cv.rect(x, y + inset, x + T, y + inset + width, col)
        if w.is_solid(R + 1, C) and not w.is_door(R + 1, C):
            cv.rect(x, y + T - inset - width, x + T, y + T - inset, col)
        if w.is_solid(R, C - 1) and not w.is_door(R, C - 1):
            cv.rect(x + inset, y, x + inset + width, y + T, col)
        if w.is_solid(R, C + 1) and not w.is_door(R, C + 1):
            cv.rect(x + T - inset - width, y, x + T - inset, y + T, col)


def near_wall_lockers(cv):
    """Pupils' lockers along the near wall, seen from above."""
    w = cv.world
    for R in range(cv.r0, cv.r0 + cv.nrows):
        for C in range(cv.c0, cv.c0 + ROOM_COLS):
            if w.is_solid(R, C) and not w.is_solid(R - 1, C) and w.at(R, C) == WALL \
                    and w.is_solid(R + 1, C) and not w.furniture[R, C]:
                x, y = cv.xy(R, C)
                cv.rect(x + 1, y + 3, x + T - 1, y + 14, (92, 102, 120))
                for k in range(0, T, 8):
                    cv.rect(x + k + 1, y + 3, x + k + 2, y + 14, (64, 72, 90))
                cv.rect(x + 1, y + 3, x + T - 1, y + 4, (124, 134, 152))


def stair_heads(cv):
    """Floor tiles at the top of each flight of stairs in this room."""
    w = cv.world
    heads = []
    for rr, cc, R, C in cv.tiles():
        if 0 <= R < ROWS and w.at(R, C) in (STAIRS_F, STAIRS_B):
            dr, dc = w.opening(R, C)
            k = 1
            while k < 2 and 0 <= R + dr * (k + 1) < ROWS and w.floor[R + dr * (k + 1), C + dc * (k + 1)]:
                k += 1
            heads.append((R + dr * k, C + dc * k))
    return heads


def cleaning_locker(cv, x, y):
    """The tall steel cleaning cupboard a pupil can squeeze into; it stands on
    the tile at (x, y) and rises over the wall behind it."""
    x0, x1 = x + 3, x + T - 3
    y0, y1 = y - T + 2, y + T - 2
    # the name on a paper label across the door, as wide as its lettering
    name = words.tr("room", "そうじ")
    width = font(LOCKER_LETTERING).getlength(name)
    door = x1 - 4 - (x0 + 3)
    words.fits("cleaning locker", name, width, door * 2 - 4)
    cx, half = x0 + 3 + door // 2, math.ceil(width / 4) + 1
    cv.late.append(("locker", x0, y0, x1, y1, cx - half, cx + half))
    cv.labels.append(("locker", cx * 2, (y0 + 20) * 2, name))


LOCKER_LETTERING = 11      # the size of the name on the cleaning locker


def draw_cleaning_locker(rgb, x0, y0, x1, y1, label0, label1):
    def rect(a, b, c, d, col):
        rgb[max(0, b):d, max(0, a):c] = col
    shade_k = 0.82
    body = np.array([112, 128, 140]) * shade_k
    rect(x0 + 2, y1 - 1, x1 + 3, y1 + 2, (10, 10, 16))                     # shadow
    rect(x0, y0, x1, y1, np.array([70, 80, 94]) * shade_k)
    rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, body)
    rect(x0 + 1, y0 + 1, x1 - 1, y0 + 4, np.array([150, 166, 178]) * shade_k)   # top
    rect(x1 - 4, y0 + 4, x1 - 1, y1 - 1, np.array([86, 98, 112]) * shade_k)
    for vy in (y0 + 8, y0 + 11, y0 + 14):
        rect(x0 + 5, vy, x1 - 7, vy + 1, np.array([70, 80, 94]) * shade_k)   # vents
    rect(x0 + 4, y1 - 12, x1 - 6, y1 - 10, np.array([70, 80, 94]) * shade_k)
    rect(x1 - 9, y0 + 24, x1 - 7, y0 + 32, (210, 214, 220))                # handle
    rect(x0 + 2, y0 + 5, x0 + 3, y1 - 2, (6, 6, 10))                       # door ajar
    rect(label0, y0 + 18, label1, y0 + 22, (226, 222, 206))                # label


# --- the rooms ------------------------------------------------------------

def deco_classroom(cv):
    w = cv.world
    run = top_run(cv)
    if run:
        R, c0, c1, _ = run
        # the blackboard is centred on the teacher's desk if there is one
        cols = [C for C in range(cv.c0, cv.c0 + ROOM_COLS) for Rr in range(TOOL_GRID_ROWS) if w.tool[Rr, C] == 2]
        centre = int(round(np.mean(cols))) if cols else (c0 + c1) // 2
        half = 5
        b0, b1 = max(c0 + 1, centre - half), min(c1 - 1, centre + half - 1)
        blackboard(cv, R, b0, b1)
        x, y = cv.xy(R, b1 + 2)
        notice_board(cv, x + 4, y - T + 10, x + 3 * T - 4, y + 8, 5)
        x, y = cv.xy(R, c0)
        if b0 - c0 >= 3:
            notice_board(cv, x + 10, y - T + 12, x + 2 * T, y + 6, 9)
        cx, _ = cv.xy(R, (b0 + b1) // 2)
        cx += T
        up = upper_span(cv, R, b0, b1)
        if up:
            # over the blackboard: the clock, the class's aims, the speaker
            top = up[2]
            clock(cv, cx, top + 17, r=9)
            framed(cv, cx - 4 * T, top + 8, cx - 2 * T + 8, top + 27, "学級目標")
            speaker(cv, cx + 3 * T, top + 16)
            xr, _ = cv.xy(R, c1 - 1)
            if upper_span(cv, R, c1 - 2, c1):
                plate(cv, xr, top + 17, "3年1組", size=15)
        else:
            clock(cv, cx, y - T + 2)
        # the teachers' platform along the front of the room
        for C in range(b0 - 1, b1 + 2):
            if w.floor[R + 1, C] and not w.furniture[R + 1, C]:
                x, y = cv.xy(R + 1, C)
                cv.rect(x, y, x + T, y + 20, (120, 100, 84))
                cv.rect(x, y, x + T, y + 1, (150, 128, 104))
                cv.rect(x, y + 18, x + T, y + 20, (80, 66, 58))
                cv.rect(x, y + 20, x + T, y + 22, (30, 30, 40))
        # lectern on the platform
        x, y = cv.xy(R + 1, (b0 + b1) // 2)
        if w.floor[R + 1, (b0 + b1) // 2] and not w.furniture[R + 1, (b0 + b1) // 2]:
            cv.rect(x + 2, y - 4, x + T + 14, y + 14, (104, 82, 66))
            cv.rect(x + 2, y - 4, x + T + 14, y + 2, (146, 118, 92))
            cv.rect(x + 2, y + 12, x + T + 14, y + 14, (70, 56, 48))
    # the windows are along the left wall: moonlight falls in from there
    for R in range(cv.r0, cv.r0 + ROOM_TILE_ROWS):
        C = cv.c0
        if w.is_solid(R, C) and not w.is_solid(R, C + 1) and R % 2 == 0:
            x, y = cv.xy(R, C)
            cv.rect(x + 6, y + 2, x + 14, y + T - 2, (60, 80, 120))
            cv.rect(x + 6, y + 2, x + 8, y + T - 2, (110, 130, 170))
            cv.late.append(("sidepool", x + T, y, 1))


def _room_after(rx, ry, step):
    """The room a passage `step` room columns along leads to, as the game
    counts: past the last column into the first of the next row, and back
    from the first column of the lower row to the fourth of the upper."""
    rx += step
    if rx == ROOM_COLUMNS:
        return 0, ry + 1
    if rx < 0:
        return (3, ry - 1) if ry - 1 == 0 else None
    return rx, ry


def _flights(world):
    """Every way by stairs from one room to another, as the pupil takes it:
    (the room it starts in, the room it leads to, +1 up or -1 down)."""
    flights = []
    for rx, ry in ROOMS:
        r0 = ROOM_H * ry // TILE_SIZE
        block = world.kind[r0:r0 + ROOM_TILE_ROWS + 1, rx * ROOM_COLS:(rx + 1) * ROOM_COLS]
        if (block == STAIRS_F).any():       # stairs forward lead down
            flights.append(((rx, ry), _room_after(rx, ry, 2), -1))
        if (block == STAIRS_B).any():
            flights.append(((rx, ry), _room_after(rx, ry, -2), 1))
        if (rx, ry) in STAIRS_UP and (block == DOOR_B).any():
            flights.append(((rx, ry), _room_after(rx, ry, -1), 1))
    return [f for f in flights if f[1] is not None]


def floors(world):
    """The floor each room on the stairs is on, counted up them from the hall
    with the way out, which is the first."""
    flights = _flights(world)
    number = {room: 1 for room in GLASS_FRONT}
    for _ in flights:
        for start, end, rise in flights:
            if start in number and end not in number:
                number[end] = number[start] + rise
            elif end in number and start not in number:
                number[start] = number[end] - rise
    on_stairs = {room for start, end, _ in flights for room in (start, end)}
    return {room: n for room, n in number.items() if room in on_stairs}


def floor_name(cv):
    """The sign of the floor the room is on ("2F"), or None off the stairs."""
    n = floors(cv.world).get((cv.rx, cv.ry))
    return None if n is None else "%dF" % n


def floor_signs(cv):
    """The floor's number at the head of the stairs, and on the short walls
    of the landings where stairs from another floor arrive; none where the
    pupil comes in by a door, as in the upper corridor's east end."""
    text = floor_name(cv)
    if text is None:
        return
    main = main_row(cv)
    for R, C in stair_heads(cv):
        x, y = cv.xy(R, C)
        floor_number(cv, x + T // 2, y + T // 2, text)
    w = cv.world
    if not any(end == (cv.rx, cv.ry) for _, end, _ in _flights(w)):
        return
    for R, c0, c1, tall in face_runs(cv):
        enclosed = all(w.is_solid(R, c) and not w.is_face(R, c) for c in (c0 - 1, c1 + 1))
        if c0 == c1 and R != main and enclosed:
            x, y = cv.xy(R, c0)
            floor_number(cv, x + T // 2, y + 8, text)


def window_pairs(cv, R, c0, c1, curtains=None, skip=()):
    """Pairs of windows along a run with a pier between them; returns the
    piers' columns. No windows over unlit floor."""
    piers = []
    C = c0
    while C <= c1:
        x, y = cv.xy(R, C)
        if (C - c0) % 3 != 2 and C + 1 <= c1 and C not in skip and C + 1 not in skip \
                and lit_below(cv, R, C) and lit_below(cv, R, C + 1):
            window(cv, x, y, 2, curtains=curtains)
            C += 2
            continue
        piers.append(C)
        C += 1
    return piers


def deco_upper_corridor(cv):
    """The top floor: waxed boards, cream walls over a wooden dado, curtained
    windows, the trophy case, the mirror by the stairs, the pupils' brush
    writing along the upper wall."""
    main = main_row(cv)
    runs = [r for r in face_runs(cv) if r[3] and r[0] == main]
    stairs_c = [C for _, C in stair_heads(cv)]
    # the trophy case: on the short stretch of wall over the most lit floor
    short = [r for r in runs if 2 <= r[2] - r[1] + 1 <= 4]
    case = max(short, key=lambda r: (sum(lit_below(cv, main, C) for C in range(r[1], r[2] + 1)),
                                     -r[1]), default=None)
    longest = max(runs, key=lambda r: r[2] - r[1], default=None)
    for R, c0, c1, tall in runs:
        if (R, c0, c1, tall) == case:
            x0, y = cv.xy(R, c1 - 1)
            x1, _ = cv.xy(R, c1 + 1)
            trophy_case(cv, x0, x1, y, c0)
            up = upper_span(cv, R, c1 - 1, c1)
            if up:
                framed(cv, up[0] + 8, up[2] + 8, up[1] - 8, up[2] + 26, "栄光", size=14)
            continue
        if (R, c0, c1, tall) != longest:
            continue
        piers = window_pairs(cv, R, c0, c1, curtains=(176, 164, 132))
        near = min(piers, key=lambda C: min([abs(C - s) for s in stairs_c] or [0]), default=None)
        if near is not None:
            x, y = cv.xy(R, near)
            mirror(cv, x, x + T, y)
        for up in upper_runs(cv, R, c0, c1):
            calligraphy(cv, up[0] + 4, up[1] - 4, up[2], 31 + up[0])
    floor_signs(cv)
    near_wall_lockers(cv)


def deco_lower_corridor(cv):
    """The floor below: green linoleum with a pale edge line, mint walls,
    the long notice board, the drinking fountain and the red fire-hose
    cabinet by the study room."""
    w = cv.world
    floor_border(cv, (168, 170, 140))
    main = main_row(cv)
    runs = sorted([r for r in face_runs(cv) if r[3] and r[0] == main], key=lambda r: r[1])
    doors = [C for rr, cc, R, C in cv.tiles() if 0 <= R < ROWS and w.at(R, C) == DOOR_F]
    singles = [r for r in runs if r[1] == r[2]]
    hose = min(singles, key=lambda r: min([abs(r[1] - d) for d in doors] or [0]), default=None)
    board = next((r for r in runs if r[2] - r[1] + 1 >= 8), None)
    banners = []
    for R, c0, c1, tall in runs:
        if (R, c0, c1, tall) == hose:
            x, y = cv.xy(R, c0)
            hose_cabinet(cv, x, x + T, y)
            continue
        if (R, c0, c1, tall) == board:
            window(cv, *cv.xy(R, c0), 2)
            x0, y = cv.xy(R, c0 + 2)
            x1, _ = cv.xy(R, c0 + 6)
            big_notice_board(cv, x0 + 2, y - T + 8, x1 - 2, y + 10, 57)
            x0, _ = cv.xy(R, c0 + 6)
            fountain(cv, x0 + 4, x0 + 2 * T - 4, y)
            up = upper_span(cv, R, c0 + 2, c0 + 5)
            if up:
                plate(cv, (up[0] + up[1]) // 2, up[2] + 16, "けいじばん", size=15)
            continue
        if c1 > c0:
            window_pairs(cv, R, c0, c1)
            ups = [u for u in upper_runs(cv, R, c0, c1) if u[1] - u[0] >= 4 * T]
            if ups and not banners:
                banners.append(R)
                up = ups[0]
                banner(cv, up[0] + 12, min(up[1], up[0] + 5 * T) - 12, up[2] + 9,
                       "ろうかは しずかに")
    floor_signs(cv)


def deco_study_room(cv):
    main = main_row(cv)
    for R, c0, c1, tall in face_runs(cv):
        if not tall:
            continue
        C = c0
        while C <= c1:
            x, y = cv.xy(R, C)
            if (C - c0) % 4 in (1, 2) and C + 1 <= c1 and (C - c0) % 4 == 1:
                window(cv, x, y, 2)
                C += 2
                continue
            if (C - c0) % 8 == 4:
                notice_board(cv, x + 3, y - T + 10, x + T - 3, y + 4, C)
            C += 1
        if R == main and c1 - c0 >= 8:
            mid = (c0 + c1 + 1) // 2
            up = upper_span(cv, R, mid - 2, mid + 1)
            if up:
                plate(cv, (up[0] + up[1]) // 2, up[2] + 16, "自習室", size=16)
                clock(cv, up[0] - T, up[2] + 17, r=9)
                framed(cv, up[1] + T // 2, up[2] + 9, up[1] + 3 * T, up[2] + 25, "静かに", size=14)


def deco_tool_room(cv):
    w = cv.world
    # the cleaning locker at the hiding place
    for (r, c) in zip(*np.nonzero(w.items == 2)):
        R, C = cv.r0 + r, cv.c0 + c
        if (cv.rx, cv.ry) == HIDING_ROOM:
            x, y = cv.xy(R, C)
            cleaning_locker(cv, x, y)
    run_list = [r for r in face_runs(cv) if r[3]]
    for R, c0, c1, tall in run_list:
        for C in range(c0, c1 + 1):
            x, y = cv.xy(R, C)
            if any(cv.xy(cv.r0 + rr, cv.c0 + cc) == (x, y + T) for rr, cc in zip(*np.nonzero(w.items == 2))):
                continue
            k = (C * 5 + R) % 6
            if k == 0:
                window(cv, x, y, 1, pool=True)
            elif k == 2:
                # brooms and a mop hanging on hooks
                for i, col in enumerate(((150, 120, 70), (150, 120, 70), (120, 120, 130))):
                    bx = x + 6 + i * 8
                    cv.rect(bx, y - T + 10, bx + 1, y + 14, col)
                    cv.rect(bx - 2, y + 10, bx + 3, y + 18, (170, 150, 100) if i < 2 else (200, 200, 200))
            elif k == 4:
                # a shelf of detergent bottles
                cv.rect(x + 2, y - 2, x + T - 2, y, (110, 90, 70))
                for i, col in enumerate(((80, 140, 200), (220, 200, 90), (200, 90, 90), (90, 170, 120))):
                    cv.rect(x + 4 + i * 7, y - 10, x + 8 + i * 7, y - 2, col)
    # pipes along the bare upper walls, and the room's plate on the longest
    best = None
    for R, c0, c1, tall in run_list:
        for up in upper_runs(cv, R, c0, c1):
            pipes(cv, up[0], up[1], up[2])
            if best is None or up[1] - up[0] > best[1] - best[0]:
                best = up
    if best:
        plate(cv, (best[0] + best[1]) // 2, best[2] + 26, "用具室", size=15)




def deco_entrance(cv):
    w = cv.world
    runs = face_runs(cv)
    if not runs:
        return
    top = min(r[0] for r in runs)
    near_door = set()
    for rr, cc, R, C in cv.tiles():
        if 0 <= R < ROWS and w.is_door(R, C):
            for dr in (-1, 0, 1):
                for dc in (-1, 0, 1):
                    near_door.add((R + dr, C + dc))
    # shoe lockers: every solid block standing in the hall below the outer wall
    for rr, cc, R, C in cv.tiles():
        if not (0 <= R < ROWS) or not w.is_solid(R, C) or R <= top:
            continue
        if C == cv.c0 or C == cv.c0 + 29 or R >= ROWS - 4 or (R, C) in near_door:
            continue
        if not any(w.floor[R + dr, C + dc] for dr in (-1, 0, 1) for dc in (-1, 0, 1)
                   if 0 <= R + dr < ROWS and 0 <= C + dc < COLS) and not w.is_solid(R + 1, C) is False:
            pass
        x, y = cv.xy(R, C)
        if w.is_face(R, C):
            shoe_locker_face(cv, x, y, R * 7 + C)
        elif w.is_solid(R + 1, C):
            cv.rect(x, y, x + T, y + T, (92, 76, 64))
            cv.rect(x, y, x + T, y + 2, (124, 104, 86))
    for R, c0, c1, tall in runs:
        if R != top or not tall:
            continue
        C = c0
        while C <= c1:
            x, y = cv.xy(R, C)
            if (C - c0) % 5 in (1,) and C + 1 <= c1:
                window(cv, x, y, 2, pool=True)
                C += 2
                continue
            C += 1
    # over the hall: the clock, the school's motto, the hall's plate
    wide = [u for r in runs if r[3] for u in upper_runs(cv, r[0], r[1], r[2])]
    up = max(wide, key=lambda u: (u[1] - u[0], u[0]), default=None)
    if up and up[1] - up[0] >= 7 * T:
        mid = (up[0] + up[1]) // 2
        clock(cv, mid, up[2] + 17, r=10)
        framed(cv, mid - 3 * T, up[2] + 8, mid - T, up[2] + 26, "校訓 誠実", size=14)
        plate(cv, mid + 2 * T, up[2] + 17, "昇降口", size=16)
    # the glass front: the whole outer wall around the front door
    for rr, cc, R, C in cv.tiles():
        if 0 <= R < ROWS and w.at(R, C) == DOOR_F:
            op = w.opening(R, C)
            if op[0] == 0:
                glass_front(cv, R, C, op[1])


def shoe_locker_face(cv, x, y, seed):
    """The front of a block of shoe cubbies, two tiles tall."""
    r = rng(seed)
    top = y - T
    cv.rect(x, top, x + T, y + T, (88, 72, 62))
    cv.rect(x, top, x + T, top + 3, (126, 106, 88))
    for row in range(5):
        for col in range(3):
            cx0 = x + 2 + col * 10
            cy0 = top + 5 + row * 11
            cv.rect(cx0, cy0, cx0 + 8, cy0 + 9, (40, 34, 34))
            if r.random() < 0.35:
                sc = (220, 220, 226) if r.random() < 0.7 else (200, 90, 80)
                cv.rect(cx0 + 1, cy0 + 5, cx0 + 7, cy0 + 8, sc)
                cv.rect(cx0 + 1, cy0 + 7, cx0 + 7, cy0 + 8, np.array(sc) * 0.7)
    cv.rect(x, y + T - 2, x + T, y + T, cv.pal["baseboard"])


def glass_front(cv, R, C, toward):
    """Glass doors and panes along the outer wall, the first light outside
    spilling across the hall."""
    w = cv.world
    hall = C + 2 * toward
    rows = [RR for RR in range(cv.r0, cv.r0 + cv.nrows) if 0 <= RR < ROWS and w.floor[RR, hall]]
    for RR in rows:
        x, y = cv.xy(RR, C)
        gx = x + 2 if toward < 0 else x + T - 12
        if RR == R:
            continue
        cv.rect(gx, y, gx + 10, y + T, (96, 120, 160))
        cv.rect(gx + 2, y, gx + 8, y + T, (130, 160, 200))
        cv.rect(gx + 4, y, gx + 5, y + T, (190, 210, 236))
        cv.rect(gx, y + T - 1, gx + 10, y + T, (60, 66, 86))
    # the door itself: two glass leaves with the dawn behind them
    x, y = cv.xy(R, C)
    cv.rect(x, y, x + T, y + T, (60, 66, 86))
    cv.rect(x + 2, y + 1, x + T - 2, y + T - 1, (236, 200, 160))
    cv.rect(x + 2, y + 1, x + T - 2, y + 8, (200, 190, 200))
    cv.rect(x + 2, y + T // 2 - 1, x + T - 2, y + T // 2 + 1, (60, 66, 86))
    cv.rect(x + 6, y + 10, x + 8, y + 14, (120, 110, 110))
    cv.rect(x + 6, y + 18, x + 8, y + 22, (120, 110, 110))
    cv.rect(x, y, x + 2, y + T, (150, 156, 170))
    cv.lit[y:y + T, x:x + T] = 1.0
    # a mat inside the door
    mx, my = cv.xy(R, C + toward)
    cv.rect(mx + 4, my + 3, mx + T - 2, my + T - 3, (70, 54, 54))
    for k in range(my + 6, my + T - 5, 3):
        cv.rect(mx + 6, k, mx + T - 4, k + 1, (90, 70, 66))
    # warm light spilling into the hall
    img = Image.new("L", (cv.w, cv.h), 0)
    cx, cy = x + (0 if toward < 0 else T), y + T // 2
    far = cx + toward * 9 * T
    ImageDraw.Draw(img).polygon([(cx, cy - 18), (cx, cy + 18), (far, cy + 90), (far, cy - 40)], fill=150)
    m = np.asarray(img.filter(ImageFilter.GaussianBlur(14))).astype(np.float32) / 255.0
    m *= 1 - cv.solidmask
    cv.light += m[:, :, None] * np.array([0.9, 0.62, 0.38])
    cv.glow(x + T // 2, y + T // 2, 70, (255, 210, 160), 0.9, emissive=True)
    exit_sign(cv, x + T // 2 + toward * T, y - T + 8)




MATERIALS = {       # floor, decoration, walls
    (0, 0): (floor_wood, deco_classroom, "plaster"),
    (1, 0): (floor_boards, deco_upper_corridor, "cream"),
    (2, 0): (floor_concrete, deco_tool_room, "block"),
    (3, 0): (floor_green_lino, deco_lower_corridor, "mint"),
    (4, 0): (floor_carpet, deco_study_room, "plaster"),
    (0, 1): (floor_stone, deco_entrance, "plaster"),
}

STAIRS_UP = {(0, 1)}        # in the entrance the way back is the stairs up
# Plates over the doors: (room column, room row, kind) -> name
DOOR_PLATES = {
    (0, 0, DOOR_F): "廊下",
    (1, 0, DOOR_F): "用具室",
    (1, 0, DOOR_B): "3年1組",
    (2, 0, DOOR_F): "廊下",
    (3, 0, DOOR_F): "自習室",
    (4, 0, DOOR_F): "昇降口",
}
GLASS_FRONT = {(0, 1)}      # and the way forward is the glass front door


def paint_room(world, rx, ry):
    material, deco, palette = MATERIALS[(rx, ry)]
    cv = Canvas(world, rx, ry, palette)
    paint_floor(cv, material, seed=rx * 10 + ry + 1)
    # solid mask for light pools
    cv.solidmask = np.zeros((cv.h, cv.w), np.float32)
    for rr, cc, R, C in cv.tiles():
        if world.is_solid(R, C):
            x, y = cv.xy(R, C)
            cv.solidmask[y:y + T, x:x + T] = 1.0
    ups, skip = set(), set()
    for rr, cc, R, C in cv.tiles():
        if not (0 <= R < ROWS):
            continue
        if (rx, ry) in STAIRS_UP and world.at(R, C) == DOOR_B:
            ups.add((R, C))
        if (rx, ry) in GLASS_FRONT and world.at(R, C) == DOOR_F and world.opening(R, C)[0] == 0:
            skip.add((R, C))
    plan_walls(cv, stairs_up=ups)
    cv.mass = cv.solidmask.copy()          # wall tops and ceiling, no fronts
    for (R, C), top in cv.faces.items():
        x, y = cv.xy(R, C)
        cv.mass[max(0, cv.xy(top, C)[1]):y + T, x:x + T] = 0
    paint_walls(cv)
    paint_doors(cv, stairs_up=ups, skip=skip)
    deco(cv)
    for item in cv.late:
        if item[0] == "pool":
            _, x0, y, x1, wt = item
            moon_pool(cv, x0, y, x1)
        elif item[0] == "sidepool":
            _, x, y, _n = item
            img = Image.new("L", (cv.w, cv.h), 0)
            ImageDraw.Draw(img).polygon([(x, y + 4), (x, y + T - 4), (x + 70, y + T + 26),
                                         (x + 70, y + 30)], fill=90)
            m = np.asarray(img.filter(ImageFilter.GaussianBlur(3))).astype(np.float32) / 255
            m *= cv.lit * (1 - cv.solidmask)
            cv.light += m[:, :, None] * np.array([0.4, 0.5, 0.75])
    return finish(cv)


def finish(cv):
    # night: cool ambient light, plus the light layer, then the unlit areas
    ambient = np.array([0.62, 0.68, 0.86], np.float32)
    lit_soft = np.asarray(Image.fromarray((cv.lit * 255).astype(np.uint8)).filter(
        ImageFilter.GaussianBlur(6))).astype(np.float32) / 255.0
    # walls stay readable next to dark floor, but a little dimmed
    solid_keep = cv.solidmask * 0.75
    vis = np.maximum(lit_soft, solid_keep)
    vis = 0.16 + 0.84 * vis
    col = cv.rgb * (ambient + cv.light)
    col *= vis[:, :, None]
    # unlit floor gets a blue-black tint
    col = col * (0.85 + 0.15 * vis[:, :, None]) + (1 - vis[:, :, None]) * np.array([4, 6, 14])
    # vignette
    y, x = np.mgrid[0:cv.h, 0:cv.w].astype(np.float32)
    dd = ((x / cv.w - 0.5) ** 2 + ((y - cv.yoff) / 540 - 0.5) ** 2)
    col *= np.clip(1.06 - 0.55 * dd, 0, 1)[:, :, None]
    # what lies above the walls sinks into the dark toward the top edge
    high = np.clip((y - cv.yoff) / TOP_DARK, 0, 1) ** 1.3
    col *= (1 - cv.mass * (1 - high))[:, :, None]
    col += cv.emit * 255 * 0.6
    for item in cv.late:
        if item[0] == "locker":
            _, x0, y0, x1, y1, label0, label1 = item
            draw_cleaning_locker(col, x0, y0, x1, y1, label0, label1)
            # a thin cold light on the locker so it reads in the dark
            col[y0:y1, x0:x1] = col[y0:y1, x0:x1] * 1.0 + np.array([6, 8, 14])
        elif item[0] == "exit":
            _, cx, cy = item
            col[cy - 4:cy + 5, cx - 9:cx + 10] = (30, 150, 80)
            col[cy - 3:cy + 4, cx - 8:cx + 9] = (80, 235, 140)
            col[cy - 2:cy + 3, cx - 7:cx - 1] = (20, 110, 60)
            col[cy - 2:cy + 3, cx + 1:cx + 7] = (236, 255, 240)
    half = to_image(col)
    half = half.crop((0, cv.yoff, cv.w, cv.yoff + ROOM_H // 2))
    full = half.resize((ROOM_W, ROOM_H), Image.NEAREST).convert("RGBA")
    letter(cv, full)
    return open_help_corner(full)


def letter(cv, img):
    d = ImageDraw.Draw(img)
    for lab in cv.labels:
        if lab[0] == "chalk":
            _, x, y, right = lab
            f = font(18)
            duty = words.tr("room", "日直")
            x = min(x, right - int(math.ceil(f.getlength(duty))))   # kept on the board
            d.text((x, y - 2 * cv.yoff), duty, font=f, fill=(170, 190, 178, 200))
        elif lab[0] == "locker":
            _, x, y, name = lab
            d.text((x, y - 2 * cv.yoff), name, font=font(LOCKER_LETTERING), fill=(60, 62, 70, 255),
                   anchor="mm")
        elif lab[0] == "plate":
            _, x, y, text, size = lab
            d.text((x, y - 2 * cv.yoff), text, font=font(size), fill=(34, 36, 48, 255),
                   anchor="mm")
        elif lab[0] == "text":
            _, x, y, text, size, fill, anchor = lab
            d.text((x, y - 2 * cv.yoff), text, font=font(size), fill=fill, anchor=anchor)


def plate(cv, cx, cy, text, w=None, size=15):
    """A small white room plate (half-scale centre), lettered at full size."""
    text = words.tr("room", text)
    # Japanese letters are as wide as the font is high; others are measured.
    width = len(text) * size if words.lang() == words.OWN else math.ceil(font(size).getlength(text))
    w = w or (width // 2 + 8) // 2 + 2
    words.fits("plate", text, font(size).getlength(text), (2 * w - 2) * 2)
    cv.mass[max(0, cy - 6):max(0, cy + 6), max(0, cx - w):max(0, cx + w)] = 0   # stays readable
    cv.rect(cx - w, cy - 6, cx + w, cy + 6, (60, 64, 80))
    cv.rect(cx - w + 1, cy - 5, cx + w - 1, cy + 5, (176, 182, 196))
    cv.labels.append(("plate", cx * 2, cy * 2 + 1, text, size))


def open_help_corner(img):
    """The key help is written at the lower left before the room is drawn:
    leave it open, and let a soft shadow pool in that corner of the room,
    black round the opening and fading out across the floor, so that nothing
    marks the place while the help is hidden."""
    x0, y0, x1, y1 = HELP_OPENING
    a = np.asarray(img).astype(np.float32)
    h, w = a.shape[:2]
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    (a0, b0, c0), (a1, b1, c1) = HELP_SHADOW
    # which of the growing outlines each pixel lies on (0 the first, 1 the last)
    lo, hi = np.zeros_like(x), np.ones_like(x)
    for _ in range(22):
        s = (lo + hi) / 2
        inside = (np.abs(x / (a0 + s * (a1 - a0))) ** 3
                  + np.abs((y - c0 - s * (c1 - c0)) / (b0 + s * (b1 - b0))) ** 3) <= 1
        hi = np.where(inside, s, hi)
        lo = np.where(inside, lo, s)
    keep = np.clip(hi ** 1.5 * (2.5 - 1.5 * hi), 0, 1)
    a[:, :, :3] *= keep[:, :, None]
    a[y0:y1, x0:x1, 3] = 0
    return Image.fromarray(np.round(a).astype(np.uint8), "RGBA")


def make():
    world = load_world()
    out = {}
    for (rx, ry), rel in ROOMS.items():
        before = words.translated
        img = paint_room(world, rx, ry)
        # another language's set holds only the rooms with words in them
        if words.lang() == words.OWN or words.translated > before:
            out[rel] = img
    return out
