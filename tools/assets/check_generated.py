#!/usr/bin/python3
"""Regenerates committed files into a folder of its own and compares them
with the committed ones, byte for byte.

    /usr/bin/python3 tools/assets/check_generated.py maps       # assets/*.csv, tools/assets/layout/rooms.txt
    /usr/bin/python3 tools/assets/check_generated.py pictures   # assets/RuvoImg/, assets/<lang>/RuvoImg/
    /usr/bin/python3 tools/assets/check_generated.py sounds     # assets/RuvoSound/
    /usr/bin/python3 tools/assets/check_generated.py font       # assets/font/

The maps are plain Python and must always come out the same. The pictures
and sounds also depend on the libraries and programs they were made with,
recorded in GENERATED-WITH.json beside them: where the versions at hand
differ, or the tools are missing, the comparison proves nothing, so it is
skipped (exit status 77, which the tests report as skipped) with the
differences listed. Exit status 1 names every file that differs.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import generated_with  # noqa: E402

SKIPPED = 77


class Skip(Exception):
    """Regenerating here would not show whether the committed files are
    reproducible; the message says why."""


def files_under(folder):
    found = set()
    for base, _dirs, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(base, name), folder))
    return found


def compare(pairs):
    """pairs: (committed path, regenerated path, shown name). Returns the
    problems found."""
    problems = []
    for committed, made, shown in pairs:
        if not os.path.exists(made):
            problems.append(f"{shown}: committed, but the generator did not write it")
        elif not os.path.exists(committed):
            problems.append(f"{shown}: written by the generator, but not committed")
        elif not filecmp.cmp(committed, made, shallow=False):
            problems.append(f"{shown}: differs from what the generator writes now")
    return problems


def folder_pairs(committed, made, shown):
    names = sorted(files_under(committed) | files_under(made))
    return [(os.path.join(committed, n), os.path.join(made, n), os.path.join(shown, n))
            for n in names]


def run(script, out, *extra):
    subprocess.run([sys.executable, os.path.join(HERE, script), "--out", out, *extra],
                   check=True, stdout=subprocess.DEVNULL)


def check_maps(tmp):
    run("make_maps.py", tmp)
    pairs = [(os.path.join(ROOT, "assets", n), os.path.join(tmp, n), "assets/" + n)
             for n in ("Collision.csv", "Tool.csv", "Item.csv")]
    pairs.append((os.path.join(HERE, "layout", "rooms.txt"),
                  os.path.join(tmp, "rooms.txt"), "tools/assets/layout/rooms.txt"))
    return pairs


def skip_unless_made_with(folder, current):
    """Skips unless the versions at hand are those recorded in folder. With
    nothing recorded the comparison goes ahead, and fails on the record."""
    recorded = generated_with.read(folder)
    diff = generated_with.differences(recorded, current) if recorded is not None else []
    if diff:
        raise Skip(f"the committed files in {os.path.relpath(folder, ROOT)} were made with "
                   "other versions than these:\n  " + "\n  ".join(diff))


def check_pictures(tmp):
    from images import common, words
    skip_unless_made_with(common.OUT, generated_with.picture_tools())
    run("make_images.py", tmp)
    pairs = folder_pairs(common.OUT, tmp, "assets/RuvoImg")
    # every other language's set, with words from its catalog
    for lang in words.languages():
        committed, made = common.lang_out(lang), os.path.join(tmp, lang)
        skip_unless_made_with(committed, generated_with.picture_tools())
        run("make_images.py", made, "--lang", lang)
        pairs += folder_pairs(committed, made, os.path.join("assets", lang, "RuvoImg"))
    return pairs


def check_sounds(tmp):
    committed = os.path.join(ROOT, "assets", "RuvoSound")
    if generated_with.lame_version() is None:
        raise Skip("there is no lame here to encode the sounds with")
    skip_unless_made_with(committed, generated_with.sound_tools())
    run("make_sounds.py", tmp)
    return folder_pairs(committed, tmp, "assets/RuvoSound")


def check_font(tmp):
    try:
        import fontTools
    except ImportError:
        raise Skip("there is no fontTools here (Debian: python3-fonttools)")
    import make_font
    if fontTools.version != make_font.MADE_WITH:
        raise Skip(f"the committed font was made with fontTools {make_font.MADE_WITH}, "
                   f"not {fontTools.version}")
    source = generated_with.font_source(make_font.SOURCE) if os.path.exists(
        make_font.SOURCE) else None
    if source != make_font.SOURCE_PACKAGE:
        raise Skip(f"the committed font was made from {make_font.SOURCE_PACKAGE}, "
                   f"not {source or 'nothing'} (Debian: fonts-mplus)")
    run("make_font.py", tmp)
    return folder_pairs(make_font.OUT, tmp, "assets/font")


CHECKS = {"maps": check_maps, "pictures": check_pictures, "sounds": check_sounds,
          "font": check_font}


def main(argv):
    if len(argv) != 1 or argv[0] not in CHECKS:
        sys.exit(f"usage: check_generated.py {{{'|'.join(CHECKS)}}}")
    what = argv[0]
    tmp = tempfile.mkdtemp(prefix=f"firstbell-{what}-")
    try:
        try:
            found = CHECKS[what](tmp)
        except Skip as why:
            print(f"SKIPPED, not passed: {why}")
            print(f"Regenerating the {what} here would not show whether the committed "
                  "ones are reproducible.")
            return SKIPPED
        problems = compare(found)
        for p in problems:
            print("FAIL  " + p)
        print(f"{len(found) - len(problems)} of {len(found)} files reproduced byte for byte")
        return 1 if problems else 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
