"""Full-screen pictures (title, game over, clear) and the interface panels
(cursor, pause menu, message window).

The illustrations are painted at half size and doubled with nearest
neighbour, like the rooms; the lettering is drawn afterwards at full size.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from . import monster, pupil, words
from .common import (EXIT_GREEN, GOTHIC, INK, LAMP, MINCHO, Pix, SCREEN_H, SCREEN_W,
                     add_light, draw_text, font, glow_layer, radial, rng, to_image,
                     upscale, vgradient)

TITLE = "いちばんのり"
SUBTITLE = "firstbell"
HW, HH = SCREEN_W // 2, SCREEN_H // 2
WATCH = 12   # the top-floor window with something in it

# Title menu: the cursor picture's top-left corner for each entry.
TITLE_MENU = [((50, 808), "はじめから"), ((56, 904), "つづきから"), ((62, 1000), "おわる")]
# Pause menu: the panel is drawn at (10, 10); cursor top-left in screen space.
MENU_POS = (10, 10)
MENU_SIZE = (420, 260)
MENU_ENTRIES = [((53, 35), "とじる"), ((53, 107), "セーブ"), ((53, 179), "タイトルへ")]
CURSOR_SIZE = 40
# Message window: drawn at (0, 825); text starts at (400, 860).
COMMENT_POS = (0, 825)
COMMENT_SIZE = (SCREEN_W, 255)
COMMENT_TEXT = (400, 860)
# The game-over and clear screens' last line, how to go back to the title,
# in the words of each kind of input: the keyboard's in the picture itself,
# a pad's and touch's in its copies in pad/ and touch/ beside it, which the
# game shows while that kind is in hand (src/kit/input.h). A pad goes back
# with its bottom face button, touch with the page's 決定 button. Where the
# player has given Enter's part to a key of their own (the settings), the
# copy in keys/ names that part by its row in the settings. The line stands
# in the same place on both screens: at the lower left, left of the monster
# and on the road below the pupil.
BACK_TO_TITLE = {"keyboard": "Enterキーでタイトルへ", "pad": "下のボタンでタイトルへ",
                 "touch": "決定ボタンでタイトルへ", "keys": "アクション(Enter)のキーでタイトルへ"}
BACK_AT = (142, 990)
BACK_RIGHT = 1000
BACK_SIZE = 44


# --- the school, seen from the schoolyard ----------------------------------

def _sky(stops, seed, stars):
    sky = vgradient(HW, HH, stops)
    r = rng(seed)
    if stars:
        for _ in range(stars):
            x, y = int(r.integers(0, HW)), int(r.integers(0, int(HH * 0.55)))
            b = (1.0 - y / (HH * 0.55)) * r.uniform(0.35, 1.0)
            sky[y, x] = sky[y, x] * (1 - b) + np.array([230, 236, 255]) * b
    return sky


def _building(d, pal, windows, r):
    """Three storeys and a clock tower, from x 250 to past the right edge."""
    body, trim, roof, glass = pal["body"], pal["trim"], pal["roof"], pal["glass"]
    top, base = 250, 430
    d.rectangle([250, top, HW, base], fill=body)
    d.rectangle([250, top - 8, HW, top], fill=roof)
    for fy in (top + 58, top + 118):
        d.rectangle([250, fy, HW, fy + 3], fill=trim)
    # clock tower
    tx0, tx1 = 520, 610
    d.rectangle([tx0, 168, tx1, top], fill=body)
    d.rectangle([tx0 - 6, 160, tx1 + 6, 170], fill=roof)
    d.rectangle([tx0 + 6, 154, tx1 - 6, 160], fill=roof)
    cx, cy = (tx0 + tx1) // 2, 206
    d.ellipse([cx - 24, cy - 24, cx + 24, cy + 24], fill=trim)
    d.ellipse([cx - 20, cy - 20, cx + 20, cy + 20], fill=pal["clock"])
    for k in range(12):
        a = k * math.pi / 6
        d.point((cx + 16 * math.sin(a), cy - 16 * math.cos(a)), fill=body)
    # 5:40, not yet the first bell
    d.line([cx, cy, cx + 8 * math.sin(5.2 * math.pi / 6), cy - 8 * math.cos(5.2 * math.pi / 6)],
           fill=body, width=3)
    d.line([cx, cy, cx + 15 * math.sin(8 * math.pi / 6), cy - 15 * math.cos(8 * math.pi / 6)],
           fill=body, width=2)
    # windows: three storeys
    for row, wy in enumerate((top + 14, top + 72, top + 132)):
        for k, wx in enumerate(range(262, HW, 38)):
            if tx0 - 10 < wx < tx1 + 4:
                continue
            kind = windows(row, k)
            col = glass if kind is None else kind
            d.rectangle([wx, wy, wx + 28, wy + 38], fill=pal["frame"])
            d.rectangle([wx + 2, wy + 2, wx + 26, wy + 36], fill=col)
            d.line([wx + 14, wy + 2, wx + 14, wy + 36], fill=pal["frame"], width=2)
            if kind is None:
                d.line([wx + 4, wy + 30, wx + 11, wy + 6], fill=pal["shine"], width=1)
    # entrance canopy
    d.rectangle([640, base - 52, 760, base], fill=pal["door"])
    d.rectangle([628, base - 64, 772, base - 52], fill=roof)
    for x in (652, 682, 712, 742):
        d.rectangle([x, base - 46, x + 22, base - 2], fill=glass)


def _lamp_post(d, x, y_top, ground, pal):
    d.rectangle([x - 2, y_top, x + 2, ground], fill=pal["post"])
    d.rectangle([x - 8, y_top - 8, x + 8, y_top], fill=pal["post"])
    d.rectangle([x - 5, y_top - 5, x + 5, y_top - 1], fill=pal["lamp"])


def _gate(d, pal, ground, open_gate):
    # school wall and gate pillars along the front of the yard
    wall_y = ground - 58
    d.rectangle([0, wall_y, 120, ground], fill=pal["wall"])
    d.rectangle([0, wall_y - 4, 124, wall_y], fill=pal["wallcap"])
    d.rectangle([330, wall_y, HW, ground], fill=pal["wall"])
    d.rectangle([326, wall_y - 4, HW, wall_y], fill=pal["wallcap"])
    for px in (120, 300):
        d.rectangle([px, wall_y - 34, px + 30, ground], fill=pal["pillar"])
        d.rectangle([px - 3, wall_y - 40, px + 33, wall_y - 34], fill=pal["wallcap"])
    d.rectangle([306, wall_y - 18, 324, wall_y + 22], fill=pal["plate"])  # name plate
    if not open_gate:
        for x in range(152, 298, 8):
            d.line([x, wall_y + 6, x, ground - 4], fill=pal["pillar"], width=2)
        d.rectangle([150, wall_y + 4, 298, wall_y + 8], fill=pal["pillar"])
        d.rectangle([150, ground - 8, 298, ground - 4], fill=pal["pillar"])


def _tree(d, x, ground, pal, r, blossoms):
    d.polygon([(x - 8, ground), (x + 10, ground), (x + 6, ground - 120), (x - 4, ground - 120)],
              fill=pal["trunk"])
    branches = [(x, ground - 110, x - 90, ground - 200), (x, ground - 116, x + 70, ground - 230),
                (x - 40, ground - 150, x - 120, ground - 170), (x + 30, ground - 170, x + 110, ground - 190),
                (x, ground - 120, x - 10, ground - 260)]
    for b in branches:
        d.line(b, fill=pal["trunk"], width=5)
    blobs = []
    for _ in range(70):
        bx = x + int(r.normal(0, 62))
        by = ground - 205 + int(r.normal(0, 30))
        rr = int(r.integers(14, 30))
        blobs.append((bx, by, rr))
    for bx, by, rr in blobs:
        d.ellipse([bx - rr, by - rr, bx + rr, by + rr], fill=pal["crown"])
    for bx, by, rr in blobs:
        if by < ground - 200:
            q = rr * 0.6
            d.ellipse([bx - q - 4, by - q - 5, bx + q - 4, by + q - 5], fill=pal["crown_hi"])
    for _ in range(blossoms):
        bx, by, rr = blobs[int(r.integers(len(blobs)))]
        a = r.uniform(0, 2 * math.pi)
        k = r.uniform(0, rr)
        d.point((bx + k * math.cos(a), by + k * math.sin(a)), fill=pal["blossom"])


def _school_scene(pal, windows, seed, stars, open_gate, blossoms):
    r = rng(seed)
    img = to_image(_sky(pal["sky"], seed, stars))
    d = ImageDraw.Draw(img)
    if pal.get("moon"):
        mx, my = 820, 70
        m = Image.new("L", img.size, 0)
        md = ImageDraw.Draw(m)
        md.ellipse([mx - 20, my - 20, mx + 20, my + 20], fill=255)
        md.ellipse([mx - 12, my - 26, mx + 24, my + 14], fill=0)
        img.paste(pal["moon"], (0, 0), m)
    # far town and hills
    pts = [(0, 330)]
    x = 0
    while x < HW:
        x += int(r.integers(18, 50))
        pts.append((x, 300 + int(r.integers(-26, 20))))
    pts += [(HW, HH), (0, HH)]
    d.polygon(pts, fill=pal["hills"])
    ground = 470
    _building(d, pal, windows, r)
    d.rectangle([0, 430, HW, HH], fill=pal["yard"])
    d.rectangle([0, ground, HW, HH], fill=pal["road"])
    _gate(d, pal, ground, open_gate)
    _tree(d, 60, ground - 40, pal, r, blossoms)
    _tree(d, 900, ground - 60, pal, r, blossoms)
    _lamp_post(d, 360, 330, ground, pal)
    return img, d, ground


def _night_palette():
    return {
        "sky": [(0.0, (8, 11, 28)), (0.35, (20, 28, 60)), (0.62, (44, 52, 92)),
                (0.74, (92, 84, 118)), (0.8, (132, 98, 110)), (1.0, (40, 40, 60))],
        "moon": (214, 226, 246),
        "hills": (24, 28, 50), "body": (52, 60, 88), "trim": (70, 80, 112),
        "roof": (30, 34, 54), "glass": (22, 28, 50), "frame": (40, 46, 70),
        "shine": (60, 72, 110), "clock": (190, 196, 206), "door": (30, 34, 50),
        "yard": (30, 32, 48), "road": (22, 24, 36), "wall": (40, 44, 62),
        "wallcap": (58, 64, 88), "pillar": (48, 52, 72), "plate": (120, 120, 110),
        "post": (26, 28, 40), "lamp": (255, 226, 160), "trunk": (20, 20, 32),
        "crown": (36, 32, 56), "crown_hi": (52, 44, 74), "blossom": (120, 96, 132),
    }


def _morning_palette():
    return {
        "sky": [(0.0, (90, 140, 210)), (0.4, (150, 186, 226)), (0.62, (238, 206, 190)),
                (0.76, (255, 196, 140)), (0.82, (255, 226, 170)), (1.0, (120, 110, 110))],
        "moon": None,
        "hills": (120, 120, 150), "body": (214, 204, 190), "trim": (236, 228, 214),
        "roof": (120, 110, 120), "glass": (150, 180, 214), "frame": (170, 160, 156),
        "shine": (226, 236, 250), "clock": (250, 248, 240), "door": (120, 110, 110),
        "yard": (176, 150, 120), "road": (128, 118, 116), "wall": (190, 180, 168),
        "wallcap": (214, 206, 194), "pillar": (170, 160, 150), "plate": (90, 80, 70),
        "post": (90, 84, 90), "lamp": (200, 200, 190), "trunk": (90, 66, 70),
        "crown": (232, 168, 190), "crown_hi": (248, 200, 216), "blossom": (255, 236, 244),
    }


def _pupil_figure(scale, silhouette=None, view="back"):
    """The pupil sprite enlarged, optionally flattened to one colour."""
    p = pupil.back(0, 0, 0, 0, 0) if view == "back" else pupil.front(0, 0, 0, 0, 0)
    img = p.image()
    if silhouette is not None:
        a = np.asarray(img).copy()
        solid = a[:, :, 3] > 200
        a[solid, :3] = silhouette
        a[~solid, 3] = 0
        img = Image.fromarray(a, "RGBA")
    return img.resize((img.width * scale, img.height * scale), Image.NEAREST)


def _vignette_field(w, h, strength, cx=0.5, cy=0.5):
    """How much of the light is left at each pixel: 1 about (cx, cy), less
    towards the corners."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dd = np.sqrt(((x / w - cx) / 0.75) ** 2 + ((y / h - cy) / 0.75) ** 2)
    return np.clip(1.0 - strength * dd ** 2, 0.0, 1.0)


def _vignette(img, strength, cx=0.5, cy=0.5):
    a = np.asarray(img).astype(np.float32)
    h, w = a.shape[:2]
    a[:, :, :3] *= _vignette_field(w, h, strength, cx, cy)[:, :, None]
    return to_image(a[:, :, :3])


def _in_steps(field, step):
    """A smooth field held flat over step x step squares (each square's mean).
    Shading a picture by one factor per square leaves the square's pattern as
    it is, which the lossless packing of the title keeps far more cheaply than
    a factor that changes at every pixel; the dark scene shows no steps."""
    h, w = field.shape
    squares = field.reshape(h // step, step, w // step, step).mean(axis=(1, 3))
    return np.repeat(np.repeat(squares, step, axis=0), step, axis=1)


# The widest a title entry may be: the darkened corner it reads on.
TITLE_ENTRY_ROOM = 420


def _menu_labels(img, entries, size, colour, shadow=INK, dx=58):
    f = font(size)
    for (cx, cy), label in entries:
        label = words.tr("title", label)
        words.fits("title entry", label, f.getlength(label), TITLE_ENTRY_ROOM)
        draw_text(img, (cx + dx, cy + CURSOR_SIZE // 2), label, f, colour, stroke=3,
                  stroke_fill=shadow, anchor="lm")


def title():
    pal = _night_palette()
    r = rng(7)
    exit_win = (1, 9)

    def windows(row, k):
        if (row, k) == exit_win:
            return (40, 120, 80)
        if (row, k) == (0, WATCH):
            return (34, 20, 34)   # the one window that is watching back
        return None
    img, d, ground = _school_scene(pal, windows, 11, 420, False, 60)
    # the figure in the top-floor window
    wx, wy = 262 + WATCH * 38, 264
    d.rectangle([wx + 8, wy + 10, wx + 20, wy + 36], fill=(14, 10, 18))
    d.ellipse([wx + 9, wy + 6, wx + 19, wy + 16], fill=(14, 10, 18))
    d.point([(wx + 11, wy + 11), (wx + 16, wy + 11)], fill=(255, 80, 60))
    # pupil at the gate, small, from behind
    fig = _pupil_figure(1, silhouette=(10, 10, 18))
    img.paste(fig, (206, ground - 64 + 4), fig)
    img = upscale(_title_lit(img), 2).convert("RGBA")
    # lettering
    name = words.tr("title", TITLE)
    words.fits("title", name, font(150, MINCHO).getlength(name), SCREEN_W - 220)
    draw_text(img, (110, 120), name, font(150, MINCHO), (232, 236, 250), stroke=2,
              stroke_fill=(20, 24, 44), glow=(90, 120, 210), glow_radius=18)
    f = font(44)
    spaced = " ".join(words.tr("title", SUBTITLE))
    # as long as the line over it at most
    words.fits("subtitle", spaced, f.getlength(spaced), 790 - 122)
    draw_text(img, (122, 318), spaced, f, LAMP, stroke=2, stroke_fill=INK,
              glow=(160, 100, 30), glow_radius=10)
    d = ImageDraw.Draw(img)
    d.line([(122, 300), (790, 300)], fill=(150, 160, 200, 255), width=2)
    _menu_labels(img, TITLE_MENU, 46, (236, 238, 246))
    return img.convert("RGB")


def _title_lit(scene):
    """The title's half-size scene under its lights: the lamp's pool, the exit
    sign, the red eyes; then darkened towards the corners and behind the
    lettering and the menu, which read on the dark."""
    size = scene.size
    ex, ey = 262 + 9 * 38 + 14, 250 + 72 + 19
    eye = (262 + WATCH * 38 + 14, 264 + 11)
    lights = Image.new("RGBA", size, (0, 0, 0, 0))
    lights.alpha_composite(glow_layer(size, lambda q: q.ellipse(
        [360 - 45, 330 - 45, 360 + 45, 330 + 45], fill=LAMP + (150,)), 30))
    lights.alpha_composite(glow_layer(size, lambda q: q.ellipse(
        [360 - 120, 470 - 20, 360 + 120, 470 + 20], fill=LAMP + (110,)), 20))
    lights.alpha_composite(glow_layer(size, lambda q: q.rectangle(
        [ex - 15, ey - 20, ex + 15, ey + 20], fill=EXIT_GREEN + (200,)), 15))
    lights.alpha_composite(glow_layer(size, lambda q: q.ellipse(
        [eye[0] - 8, eye[1] - 4, eye[0] + 8, eye[1] + 4], fill=(255, 40, 30, 220)), 4))
    lit = np.asarray(add_light(scene, lights)).astype(np.float32)
    # the menu's lower left and the title's upper left, darker still
    menu = radial(HW, HH, 80, 490, 380, 180, power=1.2)
    lettering = radial(HW, HH, 210, 125, 450, 150, power=1.0)
    shade = (_vignette_field(HW, HH, 0.9, 0.55, 0.4)
             * (1.0 - 0.75 * menu) * (1.0 - 0.45 * lettering))
    return to_image(lit * _in_steps(shade, 4)[:, :, None])


def game_over():
    w, h = SCREEN_W, SCREEN_H
    base = vgradient(w, h, [(0.0, (6, 2, 6)), (0.55, (34, 6, 12)), (1.0, (6, 1, 3))])
    cx, cy = 1380, 420
    glow = radial(w, h, cx, cy, 900, 700, power=1.6)
    base += glow[:, :, None] * np.array([120, 10, 20])
    img = to_image(base).convert("RGBA")
    # the monster, close enough to fill the right of the screen
    k = 13
    m = monster.front()
    big = m.resize((m.width * k, m.height * k), Image.NEAREST)
    a = np.asarray(big).astype(np.float32)
    a[:, :, :3] *= np.array([0.42, 0.26, 0.34])
    big = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")
    big = big.filter(ImageFilter.GaussianBlur(1.2))
    ox, oy = cx - big.width // 2, 60
    img.alpha_composite(big, (ox, oy))
    for ex, ey in ((27, 19), (35, 19)):
        px, py = ox + (ex + 0.5) * k, oy + (ey + 0.5) * k
        img.alpha_composite(glow_layer(img.size, lambda q: q.ellipse(
            [px - 60, py - 34, px + 60, py + 34], fill=(255, 30, 10, 230)), 34))
        d = ImageDraw.Draw(img)
        d.ellipse([px - 22, py - 11, px + 22, py + 11], fill=(255, 120, 80, 255))
        d.ellipse([px - 10, py - 5, px + 10, py + 5], fill=(255, 246, 220, 255))
    img = _vignette(img.convert("RGB"), 1.4, 0.6, 0.42)
    img = img.convert("RGBA")
    # left of the monster's face
    big = _placed("game over", "つかまった…", font(150, MINCHO), 130, 1100)
    draw_text(img, (130, 330), big, font(150, MINCHO), (236, 40, 44),
              stroke=3, stroke_fill=(20, 0, 4), glow=(160, 0, 10), glow_radius=22)
    draw_text(img, (142, 545), _placed("game over", "C A U G H T", font(40), 142, 1000),
              font(40), (170, 110, 116), stroke=2, stroke_fill=(10, 0, 2))
    return _with_way_back(img, "game over", (236, 220, 222), stroke=3, stroke_fill=(10, 0, 2),
                          glow=(120, 0, 10), glow_radius=8)


def game_clear():
    pal = _morning_palette()

    def windows(row, k):
        return None
    img, d, ground = _school_scene(pal, windows, 21, 0, True, 600)
    fig = _pupil_figure(1, view="front")
    img.paste(fig, (200, ground - 60), fig)
    img = upscale(img, 2).convert("RGB")
    lights = Image.new("RGBA", img.size, (0, 0, 0, 0))
    lights.alpha_composite(glow_layer(img.size, lambda q: q.ellipse(
        [1500 - 260, 560 - 200, 1500 + 260, 560 + 200], fill=(255, 210, 140, 170)), 110))
    lights.alpha_composite(glow_layer(img.size, lambda q: q.ellipse(
        [1500 - 70, 570 - 70, 1500 + 70, 570 + 70], fill=(255, 246, 220, 255)), 20))
    img = add_light(img, lights)
    # petals drifting across
    r = rng(17)
    d = ImageDraw.Draw(img)
    for _ in range(140):
        x, y = int(r.integers(0, SCREEN_W)), int(r.integers(0, SCREEN_H))
        s = int(r.integers(3, 7))
        d.ellipse([x, y, x + s * 2, y + s], fill=(255, 214, 228))
    img = img.convert("RGBA")
    a = np.asarray(img).astype(np.float32)
    band = radial(SCREEN_W, SCREEN_H, 520, 250, 900, 320, power=1.0)
    a[:, :, :3] *= (1.0 - 0.25 * band)[:, :, None]
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")
    # left of the sunrise
    draw_text(img, (120, 120), _placed("clear", "脱出成功", font(170, MINCHO), 120, 1220),
              font(170, MINCHO), (255, 252, 244), stroke=3,
              stroke_fill=(120, 70, 60), glow=(255, 160, 90), glow_radius=20)
    draw_text(img, (130, 340), _placed("clear", "E S C A P E D", font(42), 130, 1220),
              font(42), (120, 64, 56), stroke=2, stroke_fill=(255, 240, 220))
    draw_text(img, (130, 410), _placed("clear", "朝が来た。", font(40, MINCHO), 130, 1220),
              font(40, MINCHO), (90, 50, 50), stroke=2, stroke_fill=(255, 240, 226))
    return _with_way_back(img, "clear", (255, 255, 255), stroke=3, stroke_fill=(110, 60, 50))


def _with_way_back(img, context, fill, **style):
    """The screen once for each kind of input, with its words for going back
    to the title at the foot."""
    f = font(BACK_SIZE)
    copies = {}
    for kind, words in BACK_TO_TITLE.items():
        copy = img.copy()
        draw_text(copy, BACK_AT, _placed(context, words, f, BACK_AT[0], BACK_RIGHT), f, fill,
                  **style)
        copies[kind] = copy.convert("RGB")
    return copies


def _placed(context, text, f, left, right):
    """The current language's words for a line drawn from x = left, which
    must end by x = right."""
    line = words.tr(context, text)
    words.fits(context, line, f.getlength(line), right - left)
    return line


# --- interface pieces -------------------------------------------------------

def cursor():
    """A chunky warm arrow pointing right, 40x40, transparent around it."""
    p = Pix(20, 20)
    body = (255, 214, 120)
    hi = (255, 246, 210)
    dk = (196, 130, 54)
    p.poly([(3, 3), (17, 10), (3, 17), (6, 10)], body)
    p.line(4, 4, 15, 10, hi)
    p.line(5, 15, 15, 10, dk)
    p.outline(INK, diagonal=True)
    img = upscale(p.image(), 2)
    halo = glow_layer(img.size, lambda q: q.polygon([(6, 6), (34, 20), (6, 34)],
                                                    fill=(255, 170, 60, 120)), 3)
    halo.alpha_composite(img)
    return halo


# The chase's caption: a note beside its words at the upper left (the game
# draws the words; src/main/game.h).
CAPTION_ICON = 32


def caption_icon():
    """Two beamed notes, warm like the cursor, the sign that the words beside
    them stand for music."""
    p = Pix(CAPTION_ICON // 2, CAPTION_ICON // 2)
    body = (255, 220, 140)
    p.rect(5, 2, 14, 3, body)                      # the beam
    p.rect(5, 2, 6, 11, body)                      # the stems
    p.rect(13, 2, 14, 10, body)
    p.ellipse(1, 10, 6, 14, body)                  # the heads
    p.ellipse(9, 9, 14, 13, body)
    p.outline(INK, diagonal=True)
    return upscale(p.image(), 2)


def _frame_panel(w, h, fill_alpha, radius=14, border=(150, 164, 200), accent=LAMP):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    # a soft drop shadow first
    sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(sh).rounded_rectangle([6, 8, w - 3, h - 2], radius, fill=(0, 0, 0, 120))
    img.alpha_composite(sh.filter(ImageFilter.GaussianBlur(3)))
    body = vgradient(w, h, [(0.0, (30, 36, 62)), (1.0, (12, 14, 28))])
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([3, 3, w - 7, h - 8], radius, fill=fill_alpha)
    panel = to_image(body).convert("RGBA")
    panel.putalpha(mask)
    img.alpha_composite(panel)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([3, 3, w - 7, h - 8], radius, outline=border + (255,), width=3)
    d.rounded_rectangle([9, 9, w - 13, h - 14], radius - 5, outline=(70, 80, 116, 255), width=1)
    for cx, cy in ((12, 12), (w - 16, 12), (12, h - 17), (w - 16, h - 17)):
        d.rectangle([cx - 3, cy - 3, cx + 3, cy + 3], fill=accent + (255,))
    return img


def menu():
    w, h = MENU_SIZE
    img = _frame_panel(w, h, 228)
    d = ImageDraw.Draw(img)
    ox, oy = MENU_POS
    f = font(36)
    pause = font(18).getlength("PAUSE")
    for i, ((cx, cy), label) in enumerate(MENU_ENTRIES):
        x, y = cx - ox, cy - oy
        if i:
            d.line([(40, y - 16), (w - 40, y - 16)], fill=(70, 80, 116, 255), width=1)
        # left of the "PAUSE" in the corner
        label = _placed("pause menu", label, f, x + 54, w - 40 - pause)
        draw_text(img, (x + 54, y + CURSOR_SIZE // 2), label, f, (236, 238, 246), stroke=2,
                  stroke_fill=INK, anchor="lm")
    draw_text(img, (w - 30, 24), "PAUSE", font(18), (130, 140, 180), anchor="ra")
    return img


def comment():
    w, h = COMMENT_SIZE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    panel = _frame_panel(w - 40, h - 14, 215)
    img.alpha_composite(panel, (20, 6))
    d = ImageDraw.Draw(img)
    # portrait frame left of the text
    px0, py0, px1, py1 = 60, 28, 340, 230
    d.rounded_rectangle([px0, py0, px1, py1], 10, fill=(18, 22, 40, 255),
                        outline=(110, 122, 160, 255), width=2)
    bg = vgradient(px1 - px0 - 8, py1 - py0 - 8, [(0.0, (40, 50, 86)), (1.0, (20, 24, 44))])
    img.paste(to_image(bg), (px0 + 4, py0 + 4))
    face = pupil.portrait().image().crop((8, 6, 40, 38))
    face = face.resize((face.width * 6, face.height * 6), Image.NEAREST)
    img.alpha_composite(face.crop((0, 0, 192, 194)), ((px0 + px1) // 2 - 96, py0 + 4))
    d.rounded_rectangle([px0, py0, px1, py1], 10, outline=(150, 164, 200, 255), width=3)
    # a divider and the 'next' mark
    d.line([(372, 40), (372, 216)], fill=(70, 80, 116, 255), width=2)
    d.polygon([(1846, 196), (1866, 196), (1856, 208)], fill=LAMP + (255,))
    return img


def make_screens():
    pictures = {"Title.png": title()}
    for name, copies in (("GameOver.png", game_over()), ("GameClear.png", game_clear())):
        for kind, img in copies.items():
            pictures[name if kind == "keyboard" else kind + "/" + name] = img
    return pictures


def make_ui():
    if words.lang() != words.OWN:
        return {"Menu.png": menu()}   # the others have no words
    return {"Select.png": cursor(), "Menu.png": menu(), "Comment.png": comment(),
            "Caption.png": caption_icon()}
