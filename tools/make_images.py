#!/usr/bin/python3
"""Generates every picture of the game into assets/RuvoImg/.

Run with Debian's Python, which has python3-pil and python3-numpy:

    /usr/bin/python3 tools/make_images.py            # everything
    /usr/bin/python3 tools/make_images.py rooms      # only some groups

Groups: screens, ui, pupil, monster, tiles, rooms. The output is
deterministic: every random texture uses a fixed seed, so a rerun writes
identical files. The room pictures are painted from assets/Collision.csv,
assets/Item.csv and tools/images/rooms.py's per-room decoration, so rerun the
tool after the layout changes. Fonts: fonts-ipafont-gothic and
fonts-ipafont-mincho.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from images import common  # noqa: E402


def groups():
    from images import monster, pupil, rooms, screens, tiles
    return {
        "screens": screens.make_screens,
        "ui": screens.make_ui,
        "pupil": pupil.make,
        "monster": monster.make,
        "tiles": tiles.make,
        "rooms": rooms.make,
    }


def main(argv):
    table = groups()
    wanted = argv or list(table)
    for name in wanted:
        if name not in table:
            sys.exit("unknown group %r (have: %s)" % (name, ", ".join(table)))
    for name in wanted:
        for rel, img in table[name]().items():
            path = common.save(img, rel)
            print("%-9s %-28s %dx%d" % (name, rel, img.width, img.height))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
