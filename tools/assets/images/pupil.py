"""The pupil: a boy in a dark gakuran with a brown school backpack and white
indoor shoes. Cells are 48x64; the feet stand on rows 59-61 and the body is
centred on x 24, because the game draws the cell centred and scaled 1.5 and
tests collisions against the lower part of it.
"""
import math

from school import PUPIL_CELL_HEIGHT as H, PUPIL_CELL_WIDTH as W

from .common import INK, Pix, sheet

HAIR = (30, 32, 50)
HAIR_HI = (70, 78, 116)
SKIN = (242, 206, 178)
SKIN_SH = (206, 160, 138)
BLUSH = (240, 154, 150)
EYE = (28, 26, 44)
JACKET = (40, 47, 76)
JACKET_HI = (70, 82, 124)
JACKET_SH = (26, 30, 50)
ARM = (50, 58, 92)
PANTS = (34, 38, 60)
PANTS_SH = (22, 25, 42)
BUTTON = (240, 200, 96)
COLLAR = (228, 232, 240)
BAG = (150, 88, 52)
BAG_HI = (190, 122, 74)
BAG_SH = (104, 58, 36)
SHOE = (240, 240, 246)
SHOE_SH = (178, 184, 200)
TOE = (74, 118, 214)


def _finish(p):
    p.outline(INK)
    p.shadow(24, 61.5, 12, 2.6, alpha=110)
    return p


# --- side view, facing left -------------------------------------------------

def _leg_side(p, foot_x, lift, col, shoe=SHOE, toe=TOE, sole=SHOE_SH):
    hip = (24, 47)
    ankle = (foot_x, 57 - lift)
    knee = ((hip[0] + ankle[0]) / 2.0 - lift * 0.8, 52 - lift * 0.5)
    p.line(hip[0], hip[1], knee[0], knee[1], col, w=4)
    p.line(knee[0], knee[1], ankle[0], ankle[1], col, w=4)
    top = 58 - lift
    p.rect(foot_x - 4, top, foot_x + 2, top + 2, shoe)
    p.rect(foot_x - 4, top + 2, foot_x + 2, top + 2, sole)
    p.rect(foot_x - 4, top, foot_x - 3, top + 1, toe)


def _arm_side(p, hand_dx, col, bob):
    sx, sy = 24, 33 + bob
    hx, hy = 24 + hand_dx, 44 + bob
    p.line(sx, sy, hx, hy, col, w=3)
    p.rect(hx - 1, hy + 1, hx + 1, hy + 2, SKIN if col != JACKET_SH else SKIN_SH)


def side(near_foot, near_lift, far_foot, far_lift, near_hand, far_hand, bob):
    p = Pix(W, H)
    b = bob
    # far leg and arm first, in shade
    _leg_side(p, far_foot, far_lift, PANTS_SH, shoe=SHOE_SH, toe=(54, 86, 160),
              sole=(140, 146, 162))
    _arm_side(p, far_hand, JACKET_SH, b)
    # backpack
    p.rect(29, 31 + b, 35, 44 + b, BAG)
    p.rect(29, 31 + b, 35, 31 + b, BAG_HI)
    p.rect(35, 32 + b, 35, 44 + b, BAG_SH)
    p.rect(30, 36 + b, 34, 36 + b, BAG_SH)
    p.rect(31, 38 + b, 32, 39 + b, (214, 180, 96))
    # torso
    p.rect(18, 30 + b, 30, 46 + b, JACKET)
    p.rect(18, 30 + b, 19, 46 + b, JACKET_HI)
    p.rect(28, 31 + b, 30, 46 + b, JACKET_SH)
    p.rect(18, 45 + b, 30, 46 + b, JACKET_SH)
    for yy in (34, 38, 42):
        p.px(19, yy + b, BUTTON)
    # backpack strap over the shoulder
    p.line(27, 30 + b, 29, 40 + b, BAG_SH, w=1)
    p.line(28, 30 + b, 30, 40 + b, BAG, w=1)
    # near leg, then near arm over the body
    _leg_side(p, near_foot, near_lift, PANTS)
    _arm_side(p, near_hand, ARM, b)
    p.line(23, 33 + b, 23 + near_hand, 43 + b, JACKET_HI, w=1)
    p.line(26, 34 + b, 25 + near_hand, 43 + b, JACKET_SH, w=1)
    # head
    _head_side(p, b)
    return _finish(p)


def _head_side(p, b):
    p.ellipse(14, 9 + b, 32, 29 + b, HAIR)
    # face: the front-lower part of the head
    for y in range(16, 30):
        for x in range(14, 27):
            if p.a[y + b, x, 3] and not (y < 19 and x > 21):
                p.px(x, y + b, SKIN)
    p.rect(14, 16 + b, 22, 17 + b, HAIR)          # fringe
    p.px(15, 18 + b, HAIR)
    p.px(19, 18 + b, HAIR)
    p.rect(22, 16 + b, 23, 20 + b, HAIR)          # sideburn
    p.rect(24, 16 + b, 26, 21 + b, HAIR)
    p.rect(24, 22 + b, 25, 25 + b, SKIN_SH)      # ear
    p.px(24, 23 + b, SKIN)
    p.px(13, 24 + b, SKIN)                        # nose
    p.rect(16, 21 + b, 17, 23 + b, EYE)           # eye
    p.px(16, 21 + b, (250, 250, 255))
    p.px(18, 25 + b, BLUSH)
    p.px(16, 27 + b, (170, 96, 96))               # mouth
    p.rect(18, 28 + b, 26, 29 + b, SKIN_SH)       # jaw shade / neck
    # hair highlight arc
    for x, y in ((19, 11), (20, 11), (21, 11), (22, 11), (23, 12), (24, 12), (25, 13)):
        p.px(x, y + b, HAIR_HI)
    p.rect(18, 29 + b, 27, 30 + b, JACKET_SH)      # high collar
    p.rect(18, 29 + b, 20, 29 + b, COLLAR)


def side_standing():
    return side(22, 0, 27, 0, 1, -1, 0)


def side_walk(n=12):
    frames = []
    for i in range(n):
        t = 2 * math.pi * i / n
        s, c = math.sin(t), math.cos(t)
        near_foot = int(round(24 - 6 * s))
        far_foot = int(round(24 + 6 * s))
        near_lift = int(round(2 * max(0.0, c)))
        far_lift = int(round(2 * max(0.0, -c)))
        bob = 1 if abs(s) > 0.7 else 0
        frames.append(side(near_foot, near_lift, far_foot, far_lift,
                           int(round(4 * s)), int(round(-4 * s)), bob))
    return frames


# --- front and back views --------------------------------------------------

def _legs_frontback(p, lift_l, lift_r, back):
    for x0, lift in ((17, lift_l), (25, lift_r)):
        bottom = 57 - lift
        p.rect(x0, 47, x0 + 5, bottom, PANTS)
        p.rect(x0 + 4 if x0 < 24 else x0, 47, x0 + 5 if x0 < 24 else x0 + 1, bottom, PANTS_SH)
        top = 58 - lift
        p.rect(x0 - 1, top, x0 + 6, top + 2, SHOE)
        p.rect(x0 - 1, top + 2, x0 + 6, top + 2, SHOE_SH)
        if not back:
            p.rect(x0, top + 1, x0 + 5, top + 2, TOE)
        else:
            p.rect(x0, top, x0 + 5, top, SHOE_SH)


def _arms_frontback(p, dl, dr, b):
    for x0, d in ((13, dl), (32, dr)):
        p.rect(x0, 32 + b, x0 + 2, 44 + b + d, JACKET)
        p.rect(x0 + (2 if x0 < 24 else 0), 32 + b, x0 + (2 if x0 < 24 else 0), 44 + b + d, JACKET_SH)
        p.rect(x0, 45 + b + d, x0 + 2, 46 + b + d, SKIN)


def front(lift_l, lift_r, dl, dr, bob):
    p = Pix(W, H)
    b = bob
    _legs_frontback(p, lift_l, lift_r, back=False)
    _arms_frontback(p, dl, dr, b)
    # torso
    p.rect(16, 30 + b, 31, 46 + b, JACKET)
    p.rect(16, 30 + b, 16, 46 + b, JACKET_HI)
    p.rect(31, 30 + b, 31, 46 + b, JACKET_SH)
    p.rect(16, 45 + b, 31, 46 + b, JACKET_SH)
    p.rect(23, 31 + b, 24, 46 + b, JACKET_SH)
    for yy in (34, 38, 42):
        p.rect(23, yy + b, 24, yy + b, BUTTON)
    # backpack straps
    p.rect(18, 30 + b, 19, 41 + b, BAG)
    p.rect(28, 30 + b, 29, 41 + b, BAG)
    p.rect(19, 30 + b, 19, 41 + b, BAG_SH)
    p.rect(29, 30 + b, 29, 41 + b, BAG_SH)
    # head
    p.ellipse(14, 9 + b, 33, 29 + b, HAIR)
    for y in range(17, 30):
        for x in range(16, 32):
            if p.a[y + b, x, 3]:
                p.px(x, y + b, SKIN)
    # fringe with a jagged edge
    p.rect(15, 15 + b, 32, 17 + b, HAIR)
    for x in (17, 18, 21, 22, 25, 26, 29, 30):
        p.px(x, 18 + b, HAIR)
    p.px(22, 19 + b, HAIR)
    p.rect(15, 18 + b, 15, 24 + b, HAIR)
    p.rect(32, 18 + b, 32, 24 + b, HAIR)
    p.rect(18, 21 + b, 19, 23 + b, EYE)
    p.rect(28, 21 + b, 29, 23 + b, EYE)
    p.px(18, 21 + b, (250, 250, 255))
    p.px(28, 21 + b, (250, 250, 255))
    p.px(17, 25 + b, BLUSH)
    p.px(30, 25 + b, BLUSH)
    p.rect(23, 27 + b, 24, 27 + b, (150, 84, 84))
    p.rect(18, 29 + b, 29, 29 + b, SKIN_SH)
    for x, y in ((18, 11), (19, 11), (20, 11), (21, 10), (22, 10), (23, 10)):
        p.px(x, y + b, HAIR_HI)
    # collar
    p.rect(18, 30 + b, 29, 31 + b, JACKET_SH)
    p.rect(20, 30 + b, 27, 30 + b, COLLAR)
    return _finish(p)


def back(lift_l, lift_r, dl, dr, bob):
    p = Pix(W, H)
    b = bob
    _legs_frontback(p, lift_l, lift_r, back=True)
    _arms_frontback(p, dl, dr, b)
    p.rect(16, 30 + b, 31, 46 + b, JACKET)
    p.rect(16, 30 + b, 16, 46 + b, JACKET_HI)
    p.rect(31, 30 + b, 31, 46 + b, JACKET_SH)
    p.rect(16, 45 + b, 31, 46 + b, JACKET_SH)
    # backpack
    p.rect(17, 31 + b, 30, 44 + b, BAG)
    p.rect(17, 31 + b, 30, 32 + b, BAG_HI)
    p.rect(30, 33 + b, 30, 44 + b, BAG_SH)
    p.rect(17, 44 + b, 30, 44 + b, BAG_SH)
    p.rect(18, 37 + b, 29, 37 + b, BAG_SH)      # flap edge
    p.rect(22, 38 + b, 25, 40 + b, (214, 180, 96))  # clasp
    p.rect(23, 39 + b, 24, 39 + b, BAG_SH)
    # head, all hair
    p.ellipse(14, 9 + b, 33, 29 + b, HAIR)
    p.rect(15, 22 + b, 16, 25 + b, SKIN_SH)     # ears
    p.rect(31, 22 + b, 32, 25 + b, SKIN_SH)
    p.rect(19, 27 + b, 28, 29 + b, SKIN_SH)     # nape
    p.rect(19, 27 + b, 28, 27 + b, HAIR)
    for x in (20, 23, 26):
        p.px(x, 28 + b, HAIR)
    for x, y in ((19, 12), (20, 11), (21, 11), (22, 11), (23, 11), (24, 11), (25, 12),
                 (20, 16), (21, 15), (27, 17), (28, 16)):
        p.px(x, y + b, HAIR_HI)
    p.rect(18, 30 + b, 29, 31 + b, JACKET_SH)
    return _finish(p)


def _updown_params(i, n=8):
    t = 2 * math.pi * i / n
    s = math.sin(t)
    lift_l = int(round(2 * max(0.0, s)))
    lift_r = int(round(2 * max(0.0, -s)))
    bob = 1 if abs(s) < 0.3 else 0
    return lift_l, lift_r, int(round(-1.5 * s)), int(round(1.5 * s)), bob


def front_walk(n=8):
    return [front(*_updown_params(i, n)) for i in range(n)]


def back_walk(n=8):
    return [back(*_updown_params(i, n)) for i in range(n)]


def make():
    """Returns {relative path: image}."""
    return {
        "Player/PlayerNomal.png": side_standing().image(),
        "Player/PlayerNomalUp.png": back(0, 0, 0, 0, 0).image(),
        "Player/PlayerNomalDown.png": front(0, 0, 0, 0, 0).image(),
        "Player/PlayerWalk.png": sheet([f.image() for f in side_walk()]),
        "Player/PlayerWalkUp.png": sheet([f.image() for f in back_walk()]),
        "Player/PlayerWalkDown.png": sheet([f.image() for f in front_walk()]),
    }


def portrait():
    """The standing front view, for the message window's portrait frame."""
    return front(0, 0, 0, 0, 0)
