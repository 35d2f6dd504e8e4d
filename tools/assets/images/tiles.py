"""Tile sheets: the collision kind sheet (never shown to the player), the
furniture sheet and the glint that marks keys and the hiding place.

Furniture is drawn on a 32x32 grid and doubled, the same pixel size as the
room pictures, so props and rooms look like one piece.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from school import TILE_SIZE

from .common import Pix, font, sheet, upscale

OUTLINE = (14, 14, 24)

# night-tinted materials
WOOD = (150, 124, 98)
WOOD_HI = (178, 152, 120)
WOOD_DK = (104, 84, 70)
WOOD_EDGE = (122, 98, 80)
METAL = (112, 122, 140)
METAL_DK = (70, 78, 96)
CARD = (150, 120, 84)
CARD_HI = (176, 146, 104)
CARD_DK = (112, 88, 62)
TAPE = (190, 176, 140)
STEEL = (128, 140, 156)
STEEL_HI = (160, 172, 188)
STEEL_DK = (88, 98, 116)
LEAF = (58, 112, 86)
LEAF_HI = (90, 150, 110)
LEAF_DK = (36, 76, 62)
POT = (150, 86, 64)
POT_DK = (108, 60, 48)


def collision_sheet():
    """Six flat, labelled debug colours: the game only tells the cells apart."""
    labels = ["0 FREE", "1 WALL", "2 FWD", "3 BACK", "4 UP", "5 DOWN"]
    colours = [(60, 170, 90), (90, 90, 100), (220, 180, 40), (220, 110, 40),
               (60, 120, 220), (150, 70, 200)]
    t = TILE_SIZE
    img = Image.new("RGBA", (t * 6, t), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    f = font(12)
    for i, (lab, col) in enumerate(zip(labels, colours)):
        d.rectangle([i * t, 0, i * t + t - 1, t - 1], fill=col + (255,))
        d.rectangle([i * t, 0, i * t + t - 1, t - 1], outline=(255, 255, 255, 255))
        d.text((i * t + t // 2, t // 2), lab, font=f, fill=(255, 255, 255, 255), anchor="mm",
               stroke_width=2, stroke_fill=(0, 0, 0, 255))
    return img


# --- furniture (32x32 each, doubled) ----------------------------------------

def _done(p, sh):
    """Outline the prop, then lay a soft floor shadow under it."""
    x0, y0, x1, y1, alpha = sh
    p.outline(OUTLINE)
    p.shadow((x0 + x1 + 1) / 2.0, (y0 + y1 + 1) / 2.0, (x1 - x0 + 1) / 2.0,
             (y1 - y0 + 1) / 2.0, alpha=alpha + 40)
    return p


def desk(variant=0):
    p = Pix(32, 32)
    sh = (3, 23, 28, 31, 70)
    # desk legs (steel tubes)
    for x in (5, 26):
        p.rect(x, 14, x, 24, METAL_DK)
    p.rect(5, 22, 26, 22, METAL_DK)
    # book box under the top
    p.rect(6, 13, 25, 15, (60, 56, 62))
    # desk top seen from above, front edge below it
    p.rect(4, 4, 27, 12, WOOD)
    p.rect(4, 4, 27, 4, WOOD_HI)
    p.rect(4, 13, 27, 14, WOOD_EDGE)
    p.rect(4, 14, 27, 14, WOOD_DK)
    for y in (7, 10):
        p.rect(6, y, 25, y, (140, 114, 90))
    if variant == 1:
        # an open notebook and a pencil case
        p.rect(8, 6, 17, 11, (214, 214, 206))
        p.rect(12, 6, 13, 11, (170, 170, 164))
        p.rect(8, 7, 11, 7, (150, 160, 190))
        p.rect(14, 8, 17, 8, (150, 160, 190))
        p.rect(20, 7, 25, 9, (70, 110, 170))
        p.rect(20, 7, 25, 7, (110, 150, 210))
        # a bag on the side hook
        p.rect(26, 12, 30, 19, (150, 88, 52))
        p.rect(26, 12, 30, 12, (190, 122, 74))
        p.px(28, 15, (214, 180, 96))
    # chair, seen from behind, pulled out toward the viewer
    cx = 16 if variant == 0 else 13
    for x in (cx - 6, cx + 5):
        p.rect(x, 22, x, 30, METAL_DK)
    p.rect(cx - 7, 20, cx + 6, 22, WOOD_EDGE)      # seat
    p.rect(cx - 7, 20, cx + 6, 20, WOOD)
    p.rect(cx - 6, 16, cx + 5, 20, METAL)          # backrest frame
    p.rect(cx - 6, 16, cx + 5, 19, WOOD)
    p.rect(cx - 6, 16, cx + 5, 16, WOOD_HI)
    p.rect(cx - 6, 19, cx + 5, 19, WOOD_DK)
    return _done(p, sh)


def plant():
    p = Pix(32, 32)
    sh = (7, 25, 24, 31, 80)
    # pot
    p.poly([(9, 20), (22, 20), (20, 29), (11, 29)], POT)
    p.rect(8, 18, 23, 20, (170, 100, 74))
    p.rect(8, 18, 23, 18, (196, 124, 92))
    p.rect(19, 21, 20, 28, POT_DK)
    p.rect(10, 18, 21, 18, (60, 44, 40))
    # leaves: overlapping ovals
    rng = np.random.default_rng(31)
    for cx, cy, r in ((15, 11, 7), (10, 13, 5), (21, 12, 5), (16, 6, 5), (12, 7, 4), (20, 7, 4)):
        p.ellipse(cx - r, cy - r + 1, cx + r, cy + r - 1, LEAF)
    for _ in range(40):
        x, y = int(rng.integers(6, 26)), int(rng.integers(2, 18))
        if p.a[y, x, 3]:
            p.px(x, y, LEAF_HI if rng.random() < 0.45 else LEAF_DK)
    for x, y in ((12, 4), (13, 4), (17, 2), (18, 3), (8, 10), (9, 9)):
        p.px(x, y, LEAF_HI)
    return _done(p, sh)


def boxes():
    p = Pix(32, 32)
    sh = (2, 24, 30, 31, 80)

    def box(x0, y0, w, h, top):
        p.rect(x0, y0, x0 + w, y0 + top, CARD_HI)          # top face
        p.rect(x0, y0 + top + 1, x0 + w, y0 + h, CARD)     # front face
        p.rect(x0 + w - 1, y0 + top + 1, x0 + w, y0 + h, CARD_DK)
        p.rect(x0, y0 + top, x0 + w, y0 + top, CARD_DK)
        p.rect(x0 + w // 2 - 1, y0, x0 + w // 2, y0 + top, TAPE)
        p.rect(x0 + 2, y0 + top + 3, x0 + 6, y0 + top + 4, (92, 70, 52))

    box(2, 14, 15, 15, 5)
    box(15, 17, 14, 12, 4)
    box(5, 3, 13, 11, 4)
    return _done(p, sh)


def bookshelf():
    p = Pix(32, 32)
    sh = (2, 27, 29, 31, 80)
    p.rect(2, 1, 29, 29, WOOD_DK)
    p.rect(2, 1, 29, 3, WOOD)          # top
    p.rect(2, 1, 29, 1, WOOD_HI)
    p.rect(2, 4, 3, 29, WOOD_EDGE)
    p.rect(28, 4, 29, 29, WOOD_EDGE)
    rng = np.random.default_rng(5)
    spines = [(150, 60, 60), (70, 100, 160), (200, 184, 120), (70, 130, 100),
              (120, 80, 140), (190, 190, 196), (170, 110, 60)]
    for y0, y1 in ((5, 12), (14, 21), (23, 28)):
        p.rect(4, y1 + 1, 27, y1 + 1, WOOD)         # shelf board
        x = 4
        while x < 27:
            w = int(rng.integers(1, 3))
            h = int(rng.integers(0, 3))
            c = spines[int(rng.integers(len(spines)))]
            c = tuple(int(v * 0.8) for v in c)
            if rng.random() < 0.12:
                x += 2
                continue
            p.rect(x, y0 + h, min(x + w, 26), y1, c)
            p.px(x, y0 + h, tuple(min(255, v + 40) for v in c))
            x += w + 1
    return _done(p, sh)


def bin_and_bucket():
    p = Pix(32, 32)
    sh = (2, 25, 30, 31, 80)
    # blue bucket with a grey cloth over the rim
    p.poly([(3, 17), (15, 17), (14, 28), (4, 28)], (56, 96, 160))
    p.rect(13, 18, 14, 28, (40, 70, 124))
    p.ellipse(3, 14, 15, 19, (86, 128, 190))
    p.ellipse(5, 15, 13, 18, (28, 40, 66))
    p.rect(2, 17, 3, 17, (86, 128, 190))
    p.rect(6, 15, 9, 21, (160, 164, 170))     # cloth
    p.line(3, 17, 9, 8, (130, 136, 150))      # handle
    p.line(9, 8, 15, 17, (130, 136, 150))
    # trash bin with a swing lid
    p.rect(17, 10, 28, 28, (98, 120, 112))
    p.rect(17, 10, 18, 28, (122, 146, 136))
    p.rect(26, 10, 28, 28, (74, 92, 88))
    p.ellipse(16, 7, 29, 12, (132, 156, 146))
    p.rect(19, 9, 26, 10, (60, 74, 72))
    for y in (15, 20, 25):
        p.rect(17, y, 28, y, (84, 104, 98))
    return _done(p, sh)


def cabinet():
    p = Pix(32, 32)
    sh = (3, 27, 28, 31, 80)
    p.rect(4, 3, 27, 6, STEEL_HI)         # top face
    p.rect(4, 7, 27, 29, STEEL)           # front
    p.rect(4, 7, 27, 7, STEEL_DK)
    p.rect(15, 8, 16, 29, STEEL_DK)       # door seam
    p.rect(25, 8, 27, 29, STEEL_DK)
    for x in (12, 18):
        p.rect(x, 15, x + 1, 19, (220, 224, 232))
    p.rect(6, 10, 13, 11, (100, 110, 128))    # vents
    p.rect(6, 13, 13, 13, (100, 110, 128))
    p.rect(18, 10, 23, 11, (100, 110, 128))
    p.rect(9, 4, 14, 5, (200, 196, 170))     # a label on the top
    return _done(p, sh)


def tool_sheet():
    cells = [Pix(32, 32), desk(0), desk(1), plant(), boxes(), bookshelf(),
             bin_and_bucket(), cabinet()]
    return sheet([upscale(c.image(), 2) for c in cells])


# --- item glint ----------------------------------------------------------

def glint_frame(i, n=8):
    """A four-pointed warm star that pulses and turns, with a soft halo."""
    t = i / n
    s = 0.55 + 0.45 * math.sin(2 * math.pi * t)
    size = TILE_SIZE
    c = size // 2
    layer = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    r = 10 + 6 * s
    d.ellipse([c - r, c - r, c + r, c + r], fill=(255, 210, 120, int(120 + 80 * s)))
    halo = layer.filter(ImageFilter.GaussianBlur(6))
    # crisp star on a 32 grid, doubled
    p = Pix(32, 32)
    arm = int(round(4 + 6 * s))
    cx = cy = 15.5
    core = (255, 252, 230)
    warm = (255, 214, 120)
    for k in range(1, arm + 1):
        w = 1 if k > arm // 2 else 2
        col = warm if k > arm * 0.6 else core
        for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
            if w == 2:
                p.rect(int(cx + dx - 0.5), int(cy + dy - 0.5), int(cx + dx + 0.5), int(cy + dy + 0.5), col)
            else:
                if dx:
                    p.rect(int(cx + dx), 15, int(cx + dx), 16, col)
                else:
                    p.rect(15, int(cy + dy), 16, int(cy + dy), col)
    p.rect(14, 14, 17, 17, core)
    # small satellite sparkles circling the star
    for j in range(3):
        ang = 2 * math.pi * (t + j / 3.0)
        rr = 11
        sx = int(round(15.5 + rr * math.cos(ang)))
        sy = int(round(15.5 + rr * math.sin(ang)))
        bright = (j + i) % 3 == 0
        p.px(sx, sy, core if bright else warm)
        if bright:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                p.px(sx + dx, sy + dy, warm + (200,))
    star = upscale(p.image(), 2)
    halo.alpha_composite(star)
    return halo


def item_sheet():
    return sheet([glint_frame(i) for i in range(8)])


def make():
    return {
        "collisioncheck.png": collision_sheet(),
        "Tool.png": tool_sheet(),
        "Item.png": item_sheet(),
    }
