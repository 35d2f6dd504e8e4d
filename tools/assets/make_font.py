#!/usr/bin/python3
"""Makes the game's fonts from M+ 1 SemiBold (Debian: fonts-mplus), a
Japanese Gothic at weight 600 whose kana and kanji are all one em wide and
whose Latin letters are proportional:

    /usr/bin/python3 tools/assets/make_font.py [--out FOLDER]   # default assets/font

- fbgothic.otf, the desktop's font: every glyph of the face that a
  character reaches;
- fbgothic-web.otf, the browser's: only the characters the game can draw.
  They are every character of the string literals of the game's own code
  (src/main, src/scene, src/story, src/world, src/actors; among them its
  messages, message:: in src/story/comment.h, and its key help, key_help::
  in src/main/game.h), every text of the translation catalogues under po/,
  all of printable ASCII and the common English punctuation;
- OFL.txt, the licence of both (the SIL Open Font License 1.1), taken from
  the package's copyright file.

Both draw a character alike. Their glyphs keep the face's outlines, advances
and hints; what changes is the line: the face's own ascent and descent
(1160 and 288 units of 1000) would put the lines 35 px apart at 24 px and
the baseline 28 px below the top. They become 890 and 235: the baseline
lies 22 px below a line's top, lines are 27 px apart at 24 px (41 at 36,
54 at 48), and even a g over a kanji leaves a row of gap. The layout
tables go too (the game draws no features, and no kerning, which keeps the
kana on their grid). The fonts are named "FirstbellGothic", as a modified
version of the face should be known by a name of its own.

Needs fontTools (Debian: python3-fonttools). Its output is the same byte for
byte on every run with the fontTools and the fonts-mplus it was made with
(MADE_WITH, SOURCE_PACKAGE; tools/assets/check_generated.py font checks it).
"""
import argparse
import glob
import os
import re

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = '/usr/share/fonts/opentype/mplus/Mplus1-SemiBold.otf'
COPYRIGHT = '/usr/share/doc/fonts-mplus/copyright'
SOURCE_PACKAGE = 'fonts-mplus 063+git20221017+ds-1'
OUT = os.path.join(ROOT, 'assets', 'font')
NAME = 'fbgothic.otf'          # the desktop's: the whole face
WEB_NAME = 'fbgothic-web.otf'  # the browser's: the game's characters
LICENCE = 'OFL.txt'
MADE_WITH = '4.38.0'  # the fontTools version that made the committed fonts
GAME_DIRS = ['main', 'scene', 'story', 'world', 'actors']
FAMILY = 'FirstbellGothic'
ASCENT, DESCENT = 890, 235  # of the 1000 units of the em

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


def set_line(font):
    """Puts every line measure SDL_ttf (FreeType) or a system might read
    at ASCENT and DESCENT, with no extra gap."""
    hhea, os2 = font['hhea'], font['OS/2']
    hhea.ascent, hhea.descent, hhea.lineGap = ASCENT, -DESCENT, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ASCENT, -DESCENT, 0
    os2.usWinAscent, os2.usWinDescent = ASCENT, DESCENT


def rename(font):
    """Its own name, keeping the copyright and licence entries."""
    version = font['head'].fontRevision
    style = 'SemiBold'
    renamed = {1: FAMILY, 2: 'Regular', 3: f'{FAMILY}-{style} {version:.3f} (firstbell)',
               4: f'{FAMILY} {style}', 6: f'{FAMILY}-{style}', 16: FAMILY, 17: style}
    name = font['name']
    name.names = [r for r in name.names if r.nameID not in renamed and r.nameID < 256]
    for nid, text in renamed.items():
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    if 'CFF ' in font:
        cff = font['CFF '].cff
        cff.fontNames = [f'{FAMILY}-{style}']
        top = cff.topDictIndex[0]
        top.FullName, top.FamilyName = f'{FAMILY} {style}', FAMILY


def make_font(out, text=None):
    """The face, with only the glyphs of text's characters if it is given,
    else with every glyph a character reaches."""
    options = subset.Options()
    options.layout_features = []      # the game draws no features
    options.hinting = True            # the one-bit glyphs need them
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.glyph_names = False
    options.recalc_timestamp = False  # the same bytes every run
    options.drop_tables += ['GSUB', 'GDEF', 'GPOS', 'BASE', 'vhea', 'vmtx', 'VORG']
    font = TTFont(SOURCE, recalcTimestamp=False)
    sub = subset.Subsetter(options)
    if text is None:
        sub.populate(unicodes=font.getBestCmap().keys())
    else:
        sub.populate(text=text)
    sub.subset(font)
    set_line(font)
    rename(font)
    font.save(out)


def licence_text():
    """The OFL as the package's copyright file words it, unfolded from its
    Debian form (one space before each line, " ." for an empty line)."""
    with open(COPYRIGHT, encoding='utf-8') as f:
        lines = f.read().splitlines()
    notice = next(line.split(':', 1)[1].strip() for line in lines
                  if line.startswith('Copyright:'))
    start = lines.index('License: OFL-1.1') + 1
    # the first "License: OFL-1.1" names the files' licence; its text follows the second
    start = lines.index('License: OFL-1.1', start) + 1
    body = []
    for line in lines[start:]:
        if not line.startswith(' '):
            break
        body.append('' if line == ' .' else line[1:])
    return (f'Copyright {notice}\n(M+ FONTS, https://github.com/coz-m/MPLUS_FONTS)\n\n'
            'This Font Software is licensed under the SIL Open Font License, Version 1.1.\n\n'
            + '\n'.join(body).strip() + '\n')


def make(out):
    make_font(os.path.join(out, NAME))
    make_font(os.path.join(out, WEB_NAME), characters())
    with open(os.path.join(out, LICENCE), 'w', encoding='utf-8', newline='\n') as f:
        f.write(licence_text())


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', default=OUT)
    make(parser.parse_args().out)
