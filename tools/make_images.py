#!/usr/bin/python3
"""Generates every picture of the game into assets/RuvoImg/.

Run with Debian's Python, which has python3-pil and python3-numpy:

    /usr/bin/python3 tools/make_images.py            # everything
    /usr/bin/python3 tools/make_images.py rooms      # only some groups
    /usr/bin/python3 tools/make_images.py --out DIR  # into DIR, not assets/RuvoImg/

Groups: screens, ui, pupil, monster, tiles, rooms. The output is
deterministic: every random texture uses a fixed seed, so a rerun writes
identical files. The room pictures are painted from assets/Collision.csv,
assets/Item.csv and tools/images/rooms.py's per-room decoration, so rerun the
tool after the layout changes. Fonts: fonts-ipafont-gothic and
fonts-ipafont-mincho.

Beside the pictures, GENERATED-WITH.json records the versions of Pillow,
numpy, zlib, FreeType, raqm and the fonts they were made with (see
tools/generated_with.py); the tests regenerate the pictures and compare them
with the committed ones wherever those versions are the same.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generated_with  # noqa: E402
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
    parser = argparse.ArgumentParser(description="Generates the game's pictures.")
    parser.add_argument("groups", nargs="*", metavar="group",
                        help="only these groups (%s)" % ", ".join(table))
    parser.add_argument("--out", metavar="DIR", default=common.OUT,
                        help="write into DIR instead of assets/RuvoImg/")
    args = parser.parse_args(argv)
    wanted = args.groups or list(table)
    for name in wanted:
        if name not in table:
            sys.exit("unknown group %r (have: %s)" % (name, ", ".join(table)))
    tools = generated_with.picture_tools()
    recorded = generated_with.read(args.out)
    if args.groups and recorded is not None and recorded != tools:
        print("warning: the other pictures were made with other versions; rerun every group:\n  "
              + "\n  ".join(generated_with.differences(recorded, tools)), file=sys.stderr)
    for name in wanted:
        for rel, img in table[name]().items():
            common.save(img, rel, args.out)
            print("%-9s %-28s %dx%d" % (name, rel, img.width, img.height))
    generated_with.write(args.out, tools, "tools/make_images.py")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
