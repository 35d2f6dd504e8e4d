#!/usr/bin/env python3
"""Packs the game's files for the browser build, in the order play needs
them, and writes the manifest the page reads first:

    pack_data.py ASSETS FONT OUT GAME_JS GAME_WASM

- OUT/firstbell-title.data: what the title needs (the tile-grid files,
  the tile sheets and the pupil's walking pictures, which the game reads
  whole as it starts, the title picture, its cursor and its two sounds), the only data the page downloads before the title;
- OUT/firstbell-play.data: the rest, first what the opening of play shows
  (the classroom, the pupil, the message window, the font), then the title's music, then the other rooms in the order the
  story walks through them, the monster, the other music and the last
  screens;
- OUT/firstbell-files.json: each part's files with their path, size, CRC-32
  and first bytes (which loading reads to tell what a file is before it has
  come), and the sizes of firstbell.js and firstbell.wasm.

Each part is the files' bytes one after the other. A language with pictures
of its own (assets/en/) has parts of its own, firstbell-title-en.data and
firstbell-play-en.data, with its pictures in place of the Japanese ones. The font FONT goes in
as font/fbgothic.otf, where the game reads it. Any asset not named below goes at the end of the play
part, so none is ever left out.
"""
import base64
import json
import os
import sys
import zlib

TITLE = [
    'Collision.csv', 'Tool.csv', 'Item.csv',
    # The tile sheets and the pupil's walks load as the game starts, whole
    # (they are checked as they load).
    'RuvoImg/collisioncheck.png', 'RuvoImg/Tool.png', 'RuvoImg/Item.png',
    'RuvoImg/Player/PlayerWalk.png', 'RuvoImg/Player/PlayerWalkUp.png',
    'RuvoImg/Player/PlayerWalkDown.png',
    'RuvoImg/Title.png', 'RuvoImg/Select.png', 'RuvoSound/SelectBgm.mp3',
    'RuvoSound/EnterBgm.mp3',
]
PLAY = [
    'RuvoImg/Map/ClassRoom.png',
    'RuvoImg/Player/PlayerNomal.png', 'RuvoImg/Player/PlayerNomalUp.png',
    'RuvoImg/Player/PlayerNomalDown.png',
    'RuvoImg/Comment.png', 'FONT',
    'RuvoSound/Walk.mp3', 'RuvoImg/Menu.png', 'RuvoSound/EscapeSound.mp3',
    'RuvoSound/DoorSound.mp3', 'RuvoSound/LockSound.mp3', 'RuvoSound/PickUp.mp3',
    'RuvoSound/RuvoBgm.mp3',
    'RuvoImg/Map/Corridor1.png', 'RuvoImg/Map/Floor.png', 'RuvoImg/Map/Corridor2.png',
    'RuvoImg/Map/Floor2.png',
    'RuvoImg/Enemy/RuvoWalk.png', 'RuvoImg/Enemy/RuvoWalkUp.png', 'RuvoImg/Enemy/RuvoWalkDown.png',
    'RuvoSound/RunBgm.mp3',
    'RuvoImg/Map/Entrance.png', 'RuvoImg/GameOver.png', 'RuvoImg/GameClear.png',
]
# Not the game's: the record of how the assets were made, the fonts (the
# browser gets the subset) and their notes.
LEFT_OUT = ('GENERATED-WITH.json', '.txt', '.otf')
HEAD_BYTES = 64


def pack(name, files, out):
    entries = []
    with open(os.path.join(out, name), 'wb') as data:
        for path, source in files:
            with open(source, 'rb') as f:
                b = f.read()
            data.write(b)
            entries.append({'path': path, 'size': len(b), 'crc': zlib.crc32(b),
                            'head': base64.b64encode(b[:HEAD_BYTES]).decode('ascii')})
    return {'name': name, 'size': sum(e['size'] for e in entries), 'files': entries}


def main(assets, font, out, game_js, game_wasm):
    font_path = 'font/fbgothic.otf'
    # Languages with pictures of their own: assets/<code>/ (en/RuvoImg/...).
    langs = sorted(d for d in os.listdir(assets)
                   if len(d) == 2 and os.path.isdir(os.path.join(assets, d, 'RuvoImg')))
    everything = set()
    for base, _dirs, names in os.walk(assets):
        for n in names:
            rel = os.path.relpath(os.path.join(base, n), assets).replace(os.sep, '/')
            if not rel.endswith(LEFT_OUT) and rel.split('/')[0] not in langs:
                everything.add(rel)
    listed = set(TITLE) | set(PLAY)
    missing = sorted(p for p in listed - everything - {'FONT'})
    if missing:
        sys.exit(f'pack_data.py: no such assets: {", ".join(missing)}')
    rest = sorted(everything - listed)

    def source(p, lang):
        if p == 'FONT':
            return (font_path, font)
        # The language's own copy where it has one: the game reads that one.
        own = f'{lang}/{p}' if lang else None
        if own and os.path.isfile(os.path.join(assets, own)):
            return (own, os.path.join(assets, own))
        return (p, os.path.join(assets, p))

    # The game's own language first (Japanese: no folder), then each other
    # language with its own pictures in place of those it has: a page
    # downloads only its language's parts.
    parts = []
    for lang in [None] + langs:
        suffix = f'-{lang}' if lang else ''
        title = [source(p, lang) for p in TITLE]
        play = [source(p, lang) for p in PLAY + rest]
        for name, files, first in ((f'firstbell-title{suffix}.data', title, True),
                                   (f'firstbell-play{suffix}.data', play, False)):
            part = pack(name, files, out)
            part['title'] = first
            if lang:
                part['lang'] = lang
            parts.append(part)
    manifest = {
        'game': {n: os.path.getsize(p) for n, p in
                 (('firstbell.js', game_js), ('firstbell.wasm', game_wasm))},
        'parts': parts,
    }
    with open(os.path.join(out, 'firstbell-files.json'), 'w') as f:
        json.dump(manifest, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
