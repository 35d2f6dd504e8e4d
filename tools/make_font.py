#!/usr/bin/python3
"""Makes the browser build's font, a subset of the bundled IPA Gothic
(assets/font/ipag.ttf) with only the glyphs the game can draw:

    /usr/bin/python3 tools/make_font.py [--out FOLDER]   # default assets/font

The characters: every character of the string literals of the game's own
code (src/main, src/scene, src/story, src/world, src/actors; among them its
messages, message:: in src/story/comment.h, and its key help, key_help:: in
src/main/game.h), every text of the translation catalogues under po/, all
of printable ASCII and the common English punctuation. The glyphs keep their
outlines, metrics and hinting instructions untouched, so text draws exactly
as with the whole font.

The IPA Font License lets a subset (a "Derived Program") be redistributed
under the same licence, provided its program, font and file names do not
use the original's name: the subset is "FirstbellGothic", in
fbgothic.ttf, and the original is bundled beside it (assets/font/ipag.ttf;
replacing fbgothic.ttf with it, renamed, gives the same text). This tool is
the means to make it again. Needs fontTools (Debian: python3-fonttools).
Its output is the same byte for byte on every run with the fontTools it was
made with (MADE_WITH; tools/check_generated.py font checks it).
"""
import argparse
import glob
import os
import re

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, 'assets', 'font', 'ipag.ttf')
OUT = os.path.join(ROOT, 'assets', 'font')
NAME = 'fbgothic.ttf'
MADE_WITH = '4.38.0'  # the fontTools version that made the committed font
GAME_DIRS = ['main', 'scene', 'story', 'world', 'actors']
FAMILY = 'FirstbellGothic'

# Printable ASCII, and the punctuation English texts use.
EXTRA = ''.join(chr(c) for c in range(0x20, 0x7f)) + (
    '\u00a0\u2018\u2019\u201c\u201d\u2013\u2014\u2026\u00b7\u2022\u00a9\u00ae\u2122'
    '\u00e9\u00e8\u00ea\u00e0\u00e2\u00e7\u00ef\u00f4\u00fb\u00fc\u00f6\u00e4\u00b0\u00d7')

LITERAL = re.compile(r'(?:u8)?"((?:\\.|[^"\\\n])*)"')
LINE_COMMENT = re.compile(r'//[^\n]*')
BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)


def game_characters():
    chars = set()
    for d in GAME_DIRS:
        for path in sorted(glob.glob(os.path.join(ROOT, 'src', d, '**', '*.*'), recursive=True)):
            if not path.endswith(('.cpp', '.h')):
                continue
            with open(path, encoding='utf-8') as f:
                code = f.read()
            # Comments go first; a literal never holds "//" in this game.
            code = BLOCK_COMMENT.sub('', LINE_COMMENT.sub('', code))
            for m in LITERAL.finditer(code):
                chars.update(m.group(1))
    return chars


def catalogue_characters():
    """Every character of every text in po/*.po and po/*.pot: the
    translations (msgstr) and the Japanese texts they translate (msgid),
    each a "..." on its line, continued on the lines after."""
    chars = set()
    for path in sorted(glob.glob(os.path.join(ROOT, 'po', '*.po*'))):
        with open(path, encoding='utf-8') as f:
            for line in f:
                line = line.strip()
                if line.startswith('#'):
                    continue
                for m in LITERAL.finditer(line):
                    chars.update(m.group(1).encode('utf-8').decode('unicode_escape').encode(
                        'latin-1').decode('utf-8'))
    return chars


def characters():
    chars = game_characters() | catalogue_characters() | set(EXTRA)
    chars -= {'\n', '\r', '\t', '\\'}
    chars.add('\\')
    return ''.join(sorted(chars))


def make(out):
    options = subset.Options()
    options.layout_features = []      # the game draws no features
    options.hinting = True            # the one-bit glyphs need them
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.glyph_names = False
    options.recalc_timestamp = False  # the same bytes every run
    options.drop_tables += ['GSUB', 'GDEF', 'GPOS']
    font = TTFont(SOURCE, recalcTimestamp=False)
    sub = subset.Subsetter(options)
    sub.populate(text=characters())
    sub.subset(font)
    # Its own name: the licence keeps the original's for the original.
    name = font['name']
    renamed = {1: FAMILY, 3: f'{FAMILY} 003.03 (firstbell)', 4: FAMILY, 6: FAMILY}
    name.names = [r for r in name.names if r.nameID not in renamed]
    for nid, text in renamed.items():
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    font.save(out)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', default=OUT)
    make(os.path.join(parser.parse_args().out, NAME))
