"""The monster: a tall, hunched, too-thin shape with arms that hang past its
knees, a head sunk between its shoulders and two glowing eyes. Each view is
a single 64x76 picture with the feet on rows 69-71, so that drawn centred
and scaled 1.5 its feet stand a little below the pupil's.
"""
import numpy as np
from PIL import Image, ImageFilter

from .common import Pix

W, H = 64, 76

BODY = (54, 44, 72)
BODY_DK = (26, 21, 36)
RIM = (112, 96, 150)
RIB = (30, 24, 42)
OUTLINE = (6, 4, 10)
EYE_CORE = (255, 244, 210)
EYE = (255, 72, 44)
MOUTH = (70, 10, 18)
TOOTH = (226, 214, 196)
CLAW = (150, 140, 160)


def _shade_body(p):
    """Darken the silhouette toward the feet and add a cold rim light along
    edges that face up and to the left."""
    a = p.a
    solid = a[:, :, 3] > 0
    ys = np.arange(H)[:, None].repeat(W, 1)
    k = np.clip(1.05 - (ys - 10) / 90.0, 0.45, 1.05)
    for ch in range(3):
        a[:, :, ch] = np.where(solid, np.clip(a[:, :, ch] * k, 0, 255), a[:, :, ch])
    up = np.zeros_like(solid)
    up[1:, :] = ~solid[:-1, :]
    up[0, :] = True
    left = np.zeros_like(solid)
    left[:, 1:] = ~solid[:, :-1]
    left[:, 0] = True
    rim = solid & (up | left) & (ys < 60)
    a[rim] = RIM + (255,)


def _eye_glow(img, eyes, radius=2.6, colour=(255, 40, 30)):
    """Paint a soft red halo around the eyes, also over transparent pixels."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    lp = Pix(W, H)
    for x, y in eyes:
        lp.ellipse(x - 3, y - 3, x + 4, y + 3, colour + (255,))
    layer = lp.image().filter(ImageFilter.GaussianBlur(radius))
    g = np.asarray(layer).astype(np.float32)
    g[:, :, 3] = np.clip(g[:, :, 3] * 1.6, 0, 235)
    base = np.asarray(img).astype(np.float32)
    ga = g[:, :, 3:4] / 255.0
    ba = base[:, :, 3:4] / 255.0
    out_a = ga + ba * (1 - ga)
    rgb = (g[:, :, :3] * ga + base[:, :, :3] * ba * (1 - ga)) / np.maximum(out_a, 1e-6)
    out = np.concatenate([rgb, out_a * 255.0], axis=2)
    halo = Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "RGBA")
    return halo


def _eyes(p, eyes):
    for x, y in eyes:
        p.rect(x - 1, y, x + 2, y + 1, EYE)
        p.rect(x, y, x + 1, y, EYE_CORE)


def _aura(img, colour=(110, 16, 40), strength=0.55):
    """A faint red haze behind the silhouette so it reads on dark floors."""
    a = np.asarray(img)
    mask = Image.fromarray(a[:, :, 3], "L").filter(ImageFilter.GaussianBlur(2.0))
    m = np.asarray(mask).astype(np.float32) * strength
    under = np.zeros_like(a)
    under[:, :, :3] = colour
    under[:, :, 3] = np.clip(m, 0, 255).astype(np.uint8)
    out = Image.fromarray(under, "RGBA")
    out.alpha_composite(img)
    return out


def _finish(p, eyes, detail):
    _shade_body(p)
    detail(p)
    p.outline(OUTLINE)
    img = _aura(p.image())
    p = Pix(W, H)
    p.a = np.asarray(img).copy()
    p.shadow(32, 71.5, 15, 3.0, alpha=130)
    img = _eye_glow(p.image(), eyes)
    # redraw the eye cores crisply over the halo
    q = Pix(W, H)
    q.a = np.asarray(img).copy()
    _eyes(q, eyes)
    return q.image()


def _claws(p, x, y, dx):
    for i in (-1, 0, 1):
        p.line(x + i * 2, y, x + i * 2 + dx, y + 5, CLAW)


def front():
    p = Pix(W, H)
    # legs
    p.line(27, 46, 25, 58, BODY, w=3)
    p.line(25, 58, 25, 69, BODY, w=3)
    p.line(37, 46, 39, 58, BODY, w=3)
    p.line(39, 58, 39, 69, BODY, w=3)
    p.rect(21, 69, 27, 70, BODY_DK)
    p.rect(37, 69, 43, 70, BODY_DK)
    # arms, hanging past the knees
    p.line(15, 19, 10, 40, BODY, w=4)
    p.line(10, 40, 12, 60, BODY, w=3)
    p.line(48, 19, 53, 40, BODY, w=4)
    p.line(53, 40, 51, 60, BODY, w=3)
    # torso: shoulders raised above the head, narrow waist
    p.poly([(12, 17), (20, 12), (25, 20), (38, 20), (43, 12), (51, 17),
            (45, 30), (40, 47), (24, 47), (18, 30)], BODY)
    # head sunk between the shoulders
    p.ellipse(23, 11, 40, 31, BODY)
    eyes = [(27, 19), (35, 19)]

    def detail(q):
        for x0, x1, y in ((22, 41, 33), (23, 40, 37), (25, 38, 41)):
            q.rect(x0, y, x1, y, RIB)
        q.rect(31, 32, 32, 46, RIB)
        # grin
        q.rect(26, 25, 37, 28, MOUTH)
        for x in range(26, 38, 2):
            q.px(x, 25, TOOTH)
            q.px(x + 1, 28, TOOTH)
        q.rect(25, 26, 25, 27, MOUTH)
        q.rect(38, 26, 38, 27, MOUTH)
        _claws(q, 12, 61, -1)
        _claws(q, 51, 61, 1)
        for x in (21, 23, 25, 39, 41, 43):
            q.px(x, 71, CLAW)
        _eyes(q, eyes)
    return _finish(p, eyes, detail)


def back():
    p = Pix(W, H)
    p.line(27, 46, 25, 58, BODY, w=3)
    p.line(25, 58, 25, 69, BODY, w=3)
    p.line(37, 46, 39, 58, BODY, w=3)
    p.line(39, 58, 39, 69, BODY, w=3)
    p.rect(22, 69, 27, 70, BODY_DK)
    p.rect(37, 69, 42, 70, BODY_DK)
    p.line(15, 19, 10, 40, BODY, w=4)
    p.line(10, 40, 12, 60, BODY, w=3)
    p.line(48, 19, 53, 40, BODY, w=4)
    p.line(53, 40, 51, 60, BODY, w=3)
    p.poly([(12, 17), (20, 12), (25, 20), (38, 20), (43, 12), (51, 17),
            (45, 30), (40, 47), (24, 47), (18, 30)], BODY)
    p.ellipse(23, 11, 40, 31, BODY)

    def detail(q):
        # spine and shoulder blades
        for y in range(22, 46, 3):
            q.rect(31, y, 32, y + 1, RIM)
            q.rect(31, y + 2, 32, y + 2, RIB)
        q.line(20, 20, 27, 30, RIB)
        q.line(43, 20, 36, 30, RIB)
        # lank hair down the back of the head
        for x in range(25, 39, 3):
            q.line(x, 14, x + (1 if x > 31 else -1), 31, BODY_DK)
        _claws(q, 12, 61, -1)
        _claws(q, 51, 61, 1)
    return _finish(p, [], detail)


def side():
    """Facing left, mid-stride, reaching forward."""
    p = Pix(W, H)
    far = (36, 30, 48)
    # far leg and arm
    p.line(38, 46, 43, 57, far, w=3)
    p.line(43, 57, 45, 69, far, w=3)
    p.rect(41, 69, 47, 70, BODY_DK)
    p.line(37, 22, 42, 40, far, w=3)
    p.line(42, 40, 41, 56, far, w=3)
    # torso, hunched forward with a hump
    p.poly([(24, 22), (32, 14), (42, 16), (48, 24), (46, 34), (41, 47),
            (31, 47), (29, 34)], BODY)
    # neck and head jutting forward
    p.poly([(30, 18), (24, 17), (20, 22), (28, 28)], BODY)
    p.ellipse(9, 13, 27, 28, BODY)
    # near leg
    p.line(34, 46, 28, 57, BODY, w=3)
    p.line(28, 57, 26, 69, BODY, w=3)
    p.rect(20, 69, 28, 70, BODY_DK)
    # near arm reaching forward and down
    p.line(31, 22, 23, 38, BODY, w=4)
    p.line(23, 38, 16, 54, BODY, w=3)
    eyes = [(14, 18)]

    def detail(q):
        q.rect(9, 23, 19, 26, MOUTH)
        for x in range(9, 20, 2):
            q.px(x, 23, TOOTH)
            q.px(x + 1, 26, TOOTH)
        for y in (31, 35, 39):
            q.line(31, y, 44, y - 2, RIB)
        for y in range(17, 34, 3):
            q.rect(45, y, 46, y, RIM)
        for i in (-1, 0, 1):
            q.line(15 + i * 2, 55, 11 + i * 2, 61, CLAW)
        for i in (-1, 0, 1):
            q.line(40 + i * 2, 57, 39 + i * 2, 62, CLAW)
        for x in (18, 20, 22):
            q.px(x, 71, CLAW)
        for x in range(20, 28, 2):
            q.line(x, 13, x + 4, 27, BODY_DK)
        _eyes(q, eyes)
    return _finish(p, eyes, detail)


def make():
    return {
        "Enemy/RuvoWalk.png": side(),
        "Enemy/RuvoWalkUp.png": back(),
        "Enemy/RuvoWalkDown.png": front(),
    }
