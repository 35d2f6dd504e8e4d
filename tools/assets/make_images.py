#!/usr/bin/python3
"""Generates every picture of the game into assets/RuvoImg/.

Run with Debian's Python, which has python3-pil and python3-numpy:

    /usr/bin/python3 tools/assets/make_images.py            # everything
    /usr/bin/python3 tools/assets/make_images.py rooms      # only some groups
    /usr/bin/python3 tools/assets/make_images.py --out DIR  # into DIR, not assets/RuvoImg/
    /usr/bin/python3 tools/assets/make_images.py --lang en  # the pictures with words, in
                                                     # English, into assets/en/RuvoImg/

Groups: screens, ui, pupil, monster, tiles, rooms. The output is
deterministic: every random texture uses a fixed seed, so a rerun writes
identical files. The room pictures are painted from assets/Collision.csv,
assets/Item.csv and tools/assets/images/rooms.py's per-room decoration, so rerun the
tool after the layout changes. Another language's set holds only the
pictures with words in them (the title, game-over and clear screens, the
pause menu, the rooms with plates and signs), lettered from the catalog
po/<code>.po; the game draws the Japanese picture wherever that set has
none. Every label must fit its plate or button, or the tool stops. Fonts: fonts-ipafont-gothic and
fonts-ipafont-mincho.

Beside the pictures, GENERATED-WITH.json records the versions of Pillow,
numpy, zlib, FreeType, raqm and the fonts they were made with (see
tools/assets/generated_with.py); the tests regenerate the pictures and compare them
with the committed ones wherever those versions are the same.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generated_with  # noqa: E402
from images import common, words  # noqa: E402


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


# The groups with words painted in them.
WITH_WORDS = ("screens", "ui", "rooms")


def main(argv):
    table = groups()
    parser = argparse.ArgumentParser(description="Generates the game's pictures.")
    parser.add_argument("groups", nargs="*", metavar="group",
                        help="only these groups (%s)" % ", ".join(table))
    parser.add_argument("--out", metavar="DIR",
                        help="write into DIR instead of assets/RuvoImg/ (assets/LANG/RuvoImg/)")
    parser.add_argument("--lang", default=words.OWN,
                        choices=[words.OWN] + words.languages(),
                        help="the language of the words in the pictures (default: %(default)s)")
    args = parser.parse_args(argv)
    words.use(args.lang)
    if args.out is None:
        args.out = common.OUT if args.lang == words.OWN else common.lang_out(args.lang)
    wanted = args.groups or [g for g in table
                              if args.lang == words.OWN or g in WITH_WORDS]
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
    generated_with.write(args.out, tools, "tools/assets/make_images.py")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
