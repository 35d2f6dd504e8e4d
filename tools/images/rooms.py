"""Room pictures, painted from the school's maps.

Walls, doors, stairs, lit and unlit floor come from assets/Collision.csv;
tiles that are solid only because furniture stands on them (assets/Tool.csv)
are painted as floor, since the game draws the furniture over the picture;
the hiding place comes from assets/Item.csv. Each room adds its own
decoration (blackboard, windows, shoe lockers, the cleaning locker) placed
relative to what the grid says, so a changed layout repaints correctly.

The view is three-quarter top-down: floors are seen from above and every
wall that has floor below it shows its front face, two tiles tall. Rooms
are painted at half size (32-pixel tiles) and doubled, with small lettering
added afterwards at full size.
"""
import os
from collections import deque

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from tile_grid import (COLLISION_COLUMNS as COLS, COLLISION_ROWS as ROWS,
                       DOOR_BACK as DOOR_B, DOOR_FORWARD as DOOR_F, EMPTY, FREE,
                       STAIRS_BACK as STAIRS_B, STAIRS_FORWARD as STAIRS_F, WALL,
                       read_grid)

from .common import ASSETS, EXIT_GREEN, LAMP, font, rng, to_image

T = 32                       # tile size at half scale
ROOM_W, ROOM_H = 1920, 1080

# The area where the game writes the key help before drawing the room
# picture over it: it stays fully transparent in every room.
HELP_HOLE = (0, 738, 462, 882)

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
    tool = grid("Tool.csv", COLS, 17, 8, 0)
    items = grid("Item.csv", 30, 18, 6, 0)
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


def floor_lino(h, w, r, a=(82, 94, 104), b=(76, 88, 98)):
    """Large linoleum tiles in a checker, with thin seams."""
    y, x = np.mgrid[0:h, 0:w]
    chk = ((x // 32 + y // 32) % 2)[:, :, None]
    base = np.where(chk == 0, np.array(a, np.float32), np.array(b, np.float32))
    seam = ((x % 32 == 0) | (y % 32 == 0))[:, :, None]
    base = np.where(seam, base - 14, base)
    base += _noise(r, h, w, 2.0)
    return base.astype(np.float32)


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


# --- wall pieces -------------------------------------------------------------

ROOF = (22, 25, 40)
RIM = (72, 80, 108)
RIM_DK = (14, 16, 26)
CAP = (96, 106, 134)
PLASTER = (132, 140, 160)
PLASTER_DK = (116, 124, 146)
WAINSCOT = (84, 90, 112)
BASEBOARD = (44, 48, 62)


class Canvas:
    """A half-scale room canvas in float RGB, with an emissive layer."""

    def __init__(self, world, rx, ry):
        self.world = world
        self.rx, self.ry = rx, ry
        self.c0 = rx * 30
        top = ROOM_H * ry
        self.r0 = top // 64
        self.yoff = (top - self.r0 * 64) // 2
        self.nrows = 18
        self.w, self.h = 30 * T, self.nrows * T
        self.rgb = np.zeros((self.h, self.w, 3), np.float32)
        self.light = np.zeros((self.h, self.w, 3), np.float32)   # added light
        self.emit = np.zeros((self.h, self.w, 3), np.float32)    # glows, unaffected by dark
        self.lit = np.zeros((self.h, self.w), np.float32)        # 1 lit, 0 unlit
        self.late = []                                           # drawn after lighting
        self.labels = []                                         # full-size lettering

    def tiles(self):
        for rr in range(self.nrows):
            for cc in range(30):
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


def paint_walls(cv):
    """Roof tops with rims, and two-tile-tall faces where floor lies below."""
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
    for rr, cc, R, C in cv.tiles():
        if w.is_face(R, C) and not w.is_door(R, C):
            x, y = cv.xy(R, C)
            tall = w.is_solid(R - 1, C) and not w.is_face(R - 1, C) and not w.is_door(R - 1, C)
            top = y - T if tall else y
            face(cv, x, top, x + T, y + T)
    # a face's side edges where the face ends
    for rr, cc, R, C in cv.tiles():
        if w.is_face(R, C) and not w.is_door(R, C):
            x, y = cv.xy(R, C)
            tall = w.is_solid(R - 1, C) and not w.is_face(R - 1, C)
            top = y - T if tall else y
            if not w.is_solid(R, C - 1) or w.is_door(R, C - 1):
                cv.rect(x, top, x + 2, y + T, RIM_DK)
            if not w.is_solid(R, C + 1) or w.is_door(R, C + 1):
                cv.rect(x + T - 2, top, x + T, y + T, RIM_DK)


def face(cv, x0, y0, x1, y1):
    h = y1 - y0
    cv.rect(x0, y0, x1, y0 + 3, CAP)
    cv.rect(x0, y0, x1, y0 + 1, RIM)
    cv.rect(x0, y0 + 3, x1, y1, PLASTER)
    cv.rect(x0, y0 + 3 + h // 3, x1, y1, PLASTER_DK)
    cv.rect(x0, y1 - 12, x1, y1 - 2, WAINSCOT)
    cv.rect(x0, y1 - 12, x1, y1 - 11, (104, 110, 132))
    cv.rect(x0, y1 - 2, x1, y1, BASEBOARD)


# --- doors and stairs --------------------------------------------------------

DOOR = (118, 94, 76)
DOOR_HI = (146, 118, 94)
DOOR_DK = (78, 62, 54)
GLASS = (40, 54, 84)


def door_face(cv, x, y, sign=None):
    """A sliding classroom door in a wall seen from the front, two tiles tall."""
    top = y - T + 4
    cv.rect(x, y - T, x + T, y + T, PLASTER_DK)
    cv.rect(x, y - T, x + T, y - T + 3, CAP)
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
            if (R, C) in stairs_up:
                plate(cv, x + T // 2, y - 10, "2F", size=14)
            cv.lit[y:y + T, x:x + T] = 1.0
        elif op == (1, 0):
            door_face(cv, x, y, sign="exit")
            cv.lit[y - T:y + T, x:x + T] = 1.0
            name = DOOR_PLATES.get((cv.rx, cv.ry, k))
            if name:
                plate(cv, x + T // 2, y - T - 20, name)
        elif op == (-1, 0):
            door_bottom(cv, x, y)
        else:
            door_side(cv, x, y, op[1])
            exit_sign(cv, x + T // 2, y - 10)


# --- decorations ----------------------------------------------------------

def face_runs(cv):
    """Horizontal runs of plain wall faces in this room: (row, c0, c1, tall)."""
    w = cv.world
    runs = []
    for R in range(cv.r0, min(ROWS, cv.r0 + cv.nrows)):
        C = cv.c0
        while C < cv.c0 + 30:
            if w.is_face(R, C) and not w.is_door(R, C):
                s = C
                while C + 1 < cv.c0 + 30 and w.is_face(R, C + 1) and not w.is_door(R, C + 1):
                    C += 1
                tall = all(w.is_solid(R - 1, k) and not w.is_face(R - 1, k) for k in range(s, C + 1))
                runs.append((R, s, C, tall))
            C += 1
    return runs


def top_run(cv):
    runs = [r for r in face_runs(cv) if r[3]]
    return min(runs, key=lambda t: (t[0], -(t[2] - t[1]))) if runs else None


def window(cv, x, y, wtiles=1, moon=True, pool=True):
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
    cv.labels.append(("chalk", (x1 - 28) * 2, (y0 + 4) * 2))


def clock(cv, cx, cy):
    cv.draw(lambda d: (d.ellipse([cx - 7, cy - 7, cx + 7, cy + 7], fill=(50, 54, 70)),
                       d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], fill=(220, 220, 214)),
                       d.line([(cx, cy), (cx - 2, cy + 3)], fill=(30, 30, 40)),
                       d.line([(cx, cy), (cx + 4, cy - 2)], fill=(30, 30, 40))))


def notice_board(cv, x0, y0, x1, y1, seed):
    cv.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, (110, 90, 70))
    cv.rect(x0, y0, x1, y1, (150, 120, 92))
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


def fire_alarm(cv, x, y):
    """A red fire-alarm box with its lamp, and the hydrant cabinet below."""
    cv.rect(x, y, x + 10, y + 8, (170, 40, 40))
    cv.rect(x + 1, y + 1, x + 9, y + 2, (220, 80, 70))
    cv.rect(x + 3, y + 3, x + 7, y + 6, (230, 210, 200))
    cv.rect(x + 2, y - 5, x + 8, y - 1, (255, 90, 70))
    cv.glow(x + 5, y - 3, 26, (255, 60, 40), 0.7, emissive=True)


def lockers_row(cv, x, y, n, h=28):
    """A row of steel pupil's lockers against a face, doors toward us."""
    for i in range(n):
        lx = x + i * 10
        cv.rect(lx, y, lx + 10, y + h, (104, 114, 132))
        cv.rect(lx, y, lx + 10, y + 1, (140, 150, 168))
        cv.rect(lx + 9, y, lx + 10, y + h, (70, 78, 96))
        cv.rect(lx + 2, y + 4, lx + 7, y + 5, (70, 78, 96))
        cv.rect(lx + 2, y + 7, lx + 7, y + 8, (70, 78, 96))
        cv.rect(lx + 7, y + h // 2, lx + 8, y + h // 2 + 3, (190, 196, 206))


def cleaning_locker(cv, x, y):
    """The tall steel cleaning cupboard a pupil can squeeze into; it stands on
    the tile at (x, y) and rises over the wall behind it."""
    x0, x1 = x + 3, x + T - 3
    y0, y1 = y - T + 2, y + T - 2
    cv.late.append(("locker", x0, y0, x1, y1))
    cv.labels.append(("locker", (x0 + 6 + x1 - 10) + 0, (y0 + 20) * 2))


def draw_cleaning_locker(rgb, x0, y0, x1, y1):
    def rect(a, b, c, d, col):
        rgb[max(0, b):d, max(0, a):c] = col
    shade = 0.82
    body = np.array([112, 128, 140]) * shade
    rect(x0 + 2, y1 - 1, x1 + 3, y1 + 2, (10, 10, 16))                     # shadow
    rect(x0, y0, x1, y1, np.array([70, 80, 94]) * shade)
    rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, body)
    rect(x0 + 1, y0 + 1, x1 - 1, y0 + 4, np.array([150, 166, 178]) * shade)   # top
    rect(x1 - 4, y0 + 4, x1 - 1, y1 - 1, np.array([86, 98, 112]) * shade)
    for vy in (y0 + 8, y0 + 11, y0 + 14):
        rect(x0 + 5, vy, x1 - 7, vy + 1, np.array([70, 80, 94]) * shade)   # vents
    rect(x0 + 4, y1 - 12, x1 - 6, y1 - 10, np.array([70, 80, 94]) * shade)
    rect(x1 - 9, y0 + 24, x1 - 7, y0 + 32, (210, 214, 220))                # handle
    rect(x0 + 2, y0 + 5, x0 + 3, y1 - 2, (6, 6, 10))                       # door ajar
    rect(x0 + 6, y0 + 18, x1 - 10, y0 + 22, (226, 222, 206))               # label


# --- the rooms ------------------------------------------------------------

def deco_classroom(cv):
    w = cv.world
    run = top_run(cv)
    if run:
        R, c0, c1, _ = run
        # the blackboard is centred on the teacher's desk if there is one
        cols = [C for C in range(cv.c0, cv.c0 + 30) for Rr in range(17) if w.tool[Rr, C] == 2]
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
        clock(cv, cx + T, y - T + 2 + 0)
        # the teachers' platform along the front of the room
        fx0, fy = cv.xy(R + 1, b0 - 1)
        fx1, _ = cv.xy(R + 1, b1 + 2)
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
    for R in range(cv.r0, cv.r0 + 17):
        C = cv.c0
        if w.is_solid(R, C) and not w.is_solid(R, C + 1) and R % 2 == 0:
            x, y = cv.xy(R, C)
            cv.rect(x + 6, y + 2, x + 14, y + T - 2, (60, 80, 120))
            cv.rect(x + 6, y + 2, x + 8, y + T - 2, (110, 130, 170))
            cv.late.append(("sidepool", x + T, y, 1))


def deco_corridor(cv, seed):
    w = cv.world
    runs = [r for r in face_runs(cv) if r[3]]
    counts = {}
    for R, c0, c1, _ in runs:
        counts[R] = counts.get(R, 0) + (c1 - c0 + 1)
    main = max(counts, key=counts.get) if counts else None
    n = 0
    for R, c0, c1, tall in runs:
        C = c0
        while C <= c1:
            x, y = cv.xy(R, C)
            if R == main and C + 1 <= c1 and (C - c0) % 3 != 2:
                window(cv, x, y, 2)
                C += 2
                continue
            if R != main:
                if C == (c0 + c1) // 2:
                    notice_board(cv, x + 4, y - T + 12, x + T - 4, y + 4, seed + C)
            elif n % 3 == 0:
                fire_alarm(cv, x + 11, y - 10)
            else:
                notice_board(cv, x + 4, y - T + 12, x + T - 4, y + 4, seed + C)
            n += R == main
            C += 1
    # pupils' lockers along the near wall, seen from above
    for R in range(cv.r0, cv.r0 + 18):
        for C in range(cv.c0, cv.c0 + 30):
            if w.is_solid(R, C) and not w.is_solid(R - 1, C) and w.at(R, C) == WALL \
                    and w.is_solid(R + 1, C) and not w.furniture[R, C]:
                x, y = cv.xy(R, C)
                cv.rect(x + 1, y + 3, x + T - 1, y + 14, (92, 102, 120))
                for k in range(0, T, 8):
                    cv.rect(x + k + 1, y + 3, x + k + 2, y + 14, (64, 72, 90))
                cv.rect(x + 1, y + 3, x + T - 1, y + 4, (124, 134, 152))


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


def deco_study_room(cv):
    w = cv.world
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
    cv.rect(x, y + T - 2, x + T, y + T, BASEBOARD)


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


MATERIALS = {
    (0, 0): (floor_wood, deco_classroom),
    (1, 0): (floor_lino, lambda cv: deco_corridor(cv, 11)),
    (2, 0): (floor_concrete, deco_tool_room),
    (3, 0): (lambda h, w, r: floor_lino(h, w, r, (80, 96, 88), (72, 88, 82)),
             lambda cv: deco_corridor(cv, 23)),
    (4, 0): (floor_carpet, deco_study_room),
    (0, 1): (floor_stone, deco_entrance),
}

STAIRS_UP = {(0, 1)}        # in the entrance the way back is the stairs up
# Plates over the doors in the top walls: (room column, room row, kind) -> name
DOOR_PLATES = {
    (0, 0, DOOR_F): "廊下",
    (1, 0, DOOR_F): "用具室",
    (2, 0, DOOR_F): "廊下",
    (3, 0, DOOR_F): "自習室",
    (4, 0, DOOR_F): "昇降口",
}
GLASS_FRONT = {(0, 1)}      # and the way forward is the glass front door


def paint_room(world, rx, ry):
    cv = Canvas(world, rx, ry)
    material, deco = MATERIALS[(rx, ry)]
    paint_floor(cv, material, seed=rx * 10 + ry + 1)
    # solid mask for light pools
    cv.solidmask = np.zeros((cv.h, cv.w), np.float32)
    for rr, cc, R, C in cv.tiles():
        if world.is_solid(R, C):
            x, y = cv.xy(R, C)
            cv.solidmask[y:y + T, x:x + T] = 1.0
    paint_walls(cv)
    ups, skip = set(), set()
    for rr, cc, R, C in cv.tiles():
        if not (0 <= R < ROWS):
            continue
        if (rx, ry) in STAIRS_UP and world.at(R, C) == DOOR_B:
            ups.add((R, C))
        if (rx, ry) in GLASS_FRONT and world.at(R, C) == DOOR_F and world.opening(R, C)[0] == 0:
            skip.add((R, C))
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
    col += cv.emit * 255 * 0.6
    for item in cv.late:
        if item[0] == "locker":
            _, x0, y0, x1, y1 = item
            draw_cleaning_locker(col, x0, y0, x1, y1)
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
    punch_help_hole(full)
    return full


def letter(cv, img):
    d = ImageDraw.Draw(img)
    for lab in cv.labels:
        if lab[0] == "chalk":
            _, x, y = lab
            f = font(18)
            d.text((x, y - 2 * cv.yoff), "日直", font=f, fill=(170, 190, 178, 200))
        elif lab[0] == "locker":
            _, x, y = lab
            d.text((x, y - 2 * cv.yoff), "そうじ", font=font(11), fill=(60, 62, 70, 255),
                   anchor="mm")
        elif lab[0] == "plate":
            _, x, y, text, size = lab
            d.text((x, y - 2 * cv.yoff), text, font=font(size), fill=(34, 36, 48, 255),
                   anchor="mm")


def plate(cv, cx, cy, text, w=None, size=15):
    """A small white room plate (half-scale centre), lettered at full size."""
    w = w or (len(text) * size // 2 + 8) // 2 + 2
    cv.rect(cx - w, cy - 6, cx + w, cy + 6, (60, 64, 80))
    cv.rect(cx - w + 1, cy - 5, cx + w - 1, cy + 5, (176, 182, 196))
    cv.labels.append(("plate", cx * 2, cy * 2 + 1, text, size))


def punch_help_hole(img):
    """Leave the key-help area see-through, with a soft edge and a frame."""
    x0, y0, x1, y1 = HELP_HOLE
    a = np.asarray(img).copy()
    h, w = a.shape[:2]
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = np.maximum(np.maximum(x0 - x, x - x1), 0)
    dy = np.maximum(np.maximum(y0 - y, y - y1), 0)
    dist = np.sqrt(dx ** 2 + dy ** 2)
    inside = (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1)
    fade = np.clip(dist / 18.0, 0, 1)
    alpha = a[:, :, 3].astype(np.float32) * np.where(inside, 0, 0.35 + 0.65 * fade)
    a[:, :, 3] = alpha.astype(np.uint8)
    out = Image.fromarray(a, "RGBA")
    d = ImageDraw.Draw(out)
    d.rounded_rectangle([x0 + 2, y0 + 2, x1 - 2, y1 - 2], 10, outline=(110, 122, 160, 150), width=2)
    # the frame's inside must stay clear
    a = np.asarray(out).copy()
    a[y0 + 6:y1 - 5, x0 + 6:x1 - 5, 3] = 0
    return img.paste(Image.fromarray(a, "RGBA"), (0, 0))


def make():
    world = load_world()
    out = {}
    for (rx, ry), rel in ROOMS.items():
        out[rel] = paint_room(world, rx, ry)
    return out
