"""Shared palette, fonts and drawing helpers for the picture generator.

Everything here is deterministic: random textures take an explicit seed.
"""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from school import SCREEN_HEIGHT, SCREEN_WIDTH

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "RuvoImg")


def lang_out(lang):
    """Where another language's pictures go: the game looks there first."""
    return os.path.join(ASSETS, lang, "RuvoImg")

GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
MINCHO = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"
SCREEN_W, SCREEN_H = SCREEN_WIDTH, SCREEN_HEIGHT

# Night palette: cool blue-greys with a few warm and signal accents.
INK = (12, 13, 22)
NIGHT = (18, 22, 36)
MOON = (196, 214, 240)
EXIT_GREEN = (70, 235, 130)
LAMP = (255, 196, 112)
ALARM_RED = (236, 54, 48)
PAPER = (232, 228, 214)
WHITE = (255, 255, 255)


def font_file(face):
    """The font file drawn with: the installed face (Debian:
    fonts-ipafont-gothic, fonts-ipafont-mincho)."""
    return face


def font(size, face=GOTHIC):
    return ImageFont.truetype(font_file(face), size)


def save(img, rel, out=OUT):
    """Write a picture under out (assets/RuvoImg/) with a stable, small encoding."""
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    return path


def rng(seed):
    return np.random.default_rng(seed)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(c, k):
    """Scale a colour's brightness by k (k<1 darker, k>1 lighter)."""
    return tuple(max(0, min(255, int(round(v * k)))) for v in c[:3]) + tuple(c[3:])


def vgradient(w, h, stops):
    """Vertical gradient: stops is a list of (t, rgb) with t in 0..1."""
    t = np.linspace(0.0, 1.0, h)[:, None]
    out = np.zeros((h, w, 3), np.float32)
    for ch in range(3):
        xs = [s[0] for s in stops]
        ys = [s[1][ch] for s in stops]
        out[:, :, ch] = np.interp(t, xs, ys)
    return out


def to_image(arr, mode="RGB"):
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), mode)


def radial(w, h, cx, cy, rx, ry=None, power=2.0):
    """A 0..1 falloff field, 1 at (cx, cy), 0 at the ellipse (rx, ry)."""
    ry = rx if ry is None else ry
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
    return np.clip(1.0 - d, 0.0, 1.0) ** power


def glow_layer(size, draw_fn, radius, strength=1.0):
    """Draw shapes with draw_fn onto a blank RGBA layer and blur it into a glow."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(layer))
    blurred = layer.filter(ImageFilter.GaussianBlur(radius))
    if strength != 1.0:
        a = np.asarray(blurred).astype(np.float32)
        a[:, :, 3] = np.clip(a[:, :, 3] * strength, 0, 255)
        blurred = Image.fromarray(a.astype(np.uint8), "RGBA")
    return blurred


def add_light(base, layer):
    """Additive blend of an RGBA light layer (its alpha scales it) onto RGB base."""
    b = np.asarray(base.convert("RGB")).astype(np.float32)
    l = np.asarray(layer).astype(np.float32)
    b += l[:, :, :3] * (l[:, :, 3:4] / 255.0)
    return to_image(b)


def text_size(txt, f):
    box = f.getbbox(txt)
    return box[2] - box[0], box[3] - box[1]


def draw_text(img, xy, txt, f, fill, stroke=0, stroke_fill=INK, glow=None,
              glow_radius=8, anchor="la", spacing=6):
    """Draw text with an optional blurred glow behind it (glow = rgb)."""
    if glow is not None:
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.multiline_text(xy, txt, font=f, fill=glow + (255,), anchor=anchor,
                         stroke_width=max(2, stroke + 2), stroke_fill=glow + (255,),
                         spacing=spacing)
        layer = layer.filter(ImageFilter.GaussianBlur(glow_radius))
        img.alpha_composite(layer) if img.mode == "RGBA" else img.paste(layer, (0, 0), layer)
    d = ImageDraw.Draw(img)
    d.multiline_text(xy, txt, font=f, fill=fill, anchor=anchor, stroke_width=stroke,
                     stroke_fill=stroke_fill, spacing=spacing)


def upscale(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


# --- pixel sprite helpers (numpy RGBA canvases) ---------------------------

class Pix:
    """A small RGBA canvas for hand-placed pixel art."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.a = np.zeros((h, w, 4), np.uint8)

    def px(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.a[y, x] = _rgba(c)

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, inclusive corners."""
        x0, x1 = sorted((int(x0), int(x1)))
        y0, y1 = sorted((int(y0), int(y1)))
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.w - 1, x1), min(self.h - 1, y1)
        if x0 <= x1 and y0 <= y1:
            self.a[y0:y1 + 1, x0:x1 + 1] = _rgba(c)

    def ellipse(self, x0, y0, x1, y1, c):
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        rx, ry = (x1 - x0 + 1) / 2.0, (y1 - y0 + 1) / 2.0
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                if ((x + 0.5 - cx - 0.5) / rx) ** 2 + ((y + 0.5 - cy - 0.5) / ry) ** 2 <= 1.0:
                    self.px(x, y, c)

    def line(self, x0, y0, x1, y1, c, w=1):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            xi, yi = int(round(x)), int(round(y))
            for dx in range(w):
                for dy in range(w):
                    self.px(xi + dx - (w - 1) // 2, yi + dy - (w - 1) // 2, c)

    def poly(self, pts, c):
        im = Image.new("L", (self.w, self.h), 0)
        ImageDraw.Draw(im).polygon([(float(x), float(y)) for x, y in pts], fill=255)
        m = np.asarray(im) > 0
        self.a[m] = _rgba(c)

    def paste(self, other, ox, oy):
        h, w = other.a.shape[:2]
        for y in range(h):
            for x in range(w):
                if other.a[y, x, 3]:
                    self.px(ox + x, oy + y, tuple(other.a[y, x]))

    def outline(self, c=INK, diagonal=False):
        """Add a one-pixel outline around every opaque pixel."""
        solid = self.a[:, :, 3] > 0
        grow = np.zeros_like(solid)
        grow[1:, :] |= solid[:-1, :]
        grow[:-1, :] |= solid[1:, :]
        grow[:, 1:] |= solid[:, :-1]
        grow[:, :-1] |= solid[:, 1:]
        if diagonal:
            grow[1:, 1:] |= solid[:-1, :-1]
            grow[1:, :-1] |= solid[:-1, 1:]
            grow[:-1, 1:] |= solid[1:, :-1]
            grow[:-1, :-1] |= solid[1:, 1:]
        ring = grow & ~solid
        self.a[ring] = _rgba(c)

    def recolor_where(self, mask, c):
        self.a[mask] = _rgba(c)

    def shadow(self, cx, cy, rx, ry, alpha=90):
        """Soft ground shadow composited under the sprite."""
        under = np.zeros_like(self.a)
        for y in range(self.h):
            for x in range(self.w):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d <= 1.0:
                    under[y, x] = (10, 10, 20, int(alpha * (1.0 - 0.4 * d)))
        base = Image.fromarray(under, "RGBA")
        base.alpha_composite(Image.fromarray(self.a, "RGBA"))
        self.a = np.asarray(base).copy()

    def image(self):
        return Image.fromarray(self.a, "RGBA")

    def flipped(self):
        p = Pix(self.w, self.h)
        p.a = self.a[:, ::-1].copy()
        return p


def _rgba(c):
    c = tuple(int(v) for v in c)
    return c if len(c) == 4 else c + (255,)


def sheet(frames):
    """Join equal-size RGBA frames in one row."""
    w, h = frames[0].size
    out = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.paste(f, (i * w, 0))
    return out


def contact(img, k, bg=(60, 66, 80)):
    """An enlarged preview of a sprite sheet on a flat background (for review)."""
    base = Image.new("RGBA", img.size, bg + (255,))
    base.alpha_composite(img)
    return upscale(base, k)
