#!/usr/bin/env python3
"""Packs the game's files for the browser build, in the order play needs
them, and writes the manifest the page reads first:

    pack_data.py ASSETS FONT OUT GAME_JS GAME_WASM

- OUT/firstbell-title.data: what the title needs besides its picture (the
  tile-grid files, which the game reads as it starts, before anything is
  drawn, the title's cursor and the sounds of its moves and of OK), the
  only data the page downloads before the title with the poster;
- the title picture itself comes as the page's poster (poster.webp, an
  exact lossless copy that tools/build/web/make_icons.py makes), which the page
  shows first and then hands to the game as the PNG it reads: the manifest
  says where the game reads it, the poster's size and a checksum of its
  pixels as the PNG's rows hold them (Adler-32 of each row's filter byte,
  0, and its RGB bytes), by which the page tells that the browser gave it
  the pixels exactly. OUT/title.png is the picture as it is, which the page
  takes where they are not;
- OUT/firstbell-play.data: the rest, first what the opening of play shows
  (the classroom with its furniture and its item, the pupil, the message
  window, the font), then the pupil's walks, the title's music, the other
  rooms in the order the story walks through them, the monster, the other
  music and the last screens, and last the collision sheet, which is never
  drawn. The tile sheets and the walks load as the game starts, as cut
  sheets: where one has not come, loading takes its size from its first
  bytes (below) and its first draw waits for it, so the title need not;
- OUT/firstbell-files.json: each part's files with their path, size, CRC-32
  and first bytes (which loading reads to tell what a file is before it has
  come), the pieces it comes in, and the sizes of firstbell.js and
  firstbell.wasm and the pieces the WebAssembly comes in.

Each part is the files' bytes one after the other. The play part and the
WebAssembly come in pieces, firstbell-play-1.data, firstbell-play-2.data ...
and firstbell-1.wasm ..., cut from those bytes in order so that none is over
512 KiB as a host sends it (games' portals take no bigger file): the
WebAssembly compressed, the data as it is;
the page puts the pieces back together as they come. A language with pictures
of its own (assets/en/) has parts of its own, firstbell-title-en.data and
firstbell-play-en.data, with its pictures in place of the Japanese ones. The font FONT goes in
as font/fbgothic.otf, where the game reads it. Any asset not named below goes at the end of the play
part, so none is ever left out.
"""
import base64
import json
import os
import re
import shutil
import sys
import zlib

from PIL import Image

TITLE = [
    # Read as the game starts, before anything is drawn, and tiny.
    'Collision.csv', 'Tool.csv', 'Item.csv',
    # The cursor, and the sounds of its moves and of OK: a key on the title
    # plays them at once (a sound whose file has not come is left out).
    'RuvoImg/Select.png', 'RuvoSound/SelectBgm.mp3', 'RuvoSound/EnterBgm.mp3',
]
# Sent as the page's poster (see above), in no part.
PICTURE = 'RuvoImg/Title.png'
PLAY = [
    # The first frame of play: the classroom with its furniture and its
    # item, the pupil standing, the message window and its font.
    'RuvoImg/Map/ClassRoom.png', 'RuvoImg/Tool.png', 'RuvoImg/Item.png',
    'RuvoImg/Player/PlayerNomal.png', 'RuvoImg/Player/PlayerNomalUp.png',
    'RuvoImg/Player/PlayerNomalDown.png',
    'RuvoImg/Comment.png', 'FONT',
    # The pupil's first steps.
    'RuvoImg/Player/PlayerWalk.png', 'RuvoImg/Player/PlayerWalkUp.png',
    'RuvoImg/Player/PlayerWalkDown.png',
    'RuvoSound/Walk.mp3', 'RuvoImg/Menu.png', 'RuvoSound/EscapeSound.mp3',
    'RuvoSound/DoorSound.mp3', 'RuvoSound/LockSound.mp3', 'RuvoSound/PickUp.mp3',
    'RuvoSound/RuvoBgm.mp3',
    'RuvoImg/Map/Corridor1.png', 'RuvoImg/Map/Floor.png', 'RuvoImg/Map/Corridor2.png',
    'RuvoImg/Map/Floor2.png',
    'RuvoImg/Enemy/RuvoWalk.png', 'RuvoImg/Enemy/RuvoWalkUp.png', 'RuvoImg/Enemy/RuvoWalkDown.png',
    'RuvoImg/Caption.png', 'RuvoSound/RunBgm.mp3',
    'RuvoImg/Map/Entrance.png', 'RuvoImg/GameOver.png', 'RuvoImg/GameClear.png',
    # Never drawn: its cells' handles only tell the tiles' kinds apart, and
    # loading it takes only its size.
    'RuvoImg/collisioncheck.png',
]
# Not the game's: the record of how the assets were made, the fonts (the
# browser gets the subset) and their notes.
LEFT_OUT = ('GENERATED-WITH.json', '.txt', '.otf')
# A file's first bytes in the manifest: all that the game reads of a file
# that has not come is a picture's size, in a PNG's first 26 bytes
# (src/kit/sdl/picture_file.cpp); a sound is only its size until it has come.
HEAD_BYTES = 32
# A piece as sent stays a little under 512 KiB, with room for the headers.
PIECE_LIMIT = 512 * 1024 - 4096


def cut_pieces(data, stem, ext, out, compressed):
    """Writes data as OUT/stem-1.ext, stem-2.ext ... and returns their names
    and sizes: each as long as it can be while it stays under the limit as
    sent, gzip-compressed at zlib's usual level, as hosts compress (brotli
    makes it smaller still) where `compressed` (the WebAssembly), else as it
    is (the data: PNG and MP3, which compression hardly shrinks, may be sent
    as they are)."""
    def fits(start, end):
        if not compressed:
            return end - start <= PIECE_LIMIT
        return len(zlib.compress(data[start:end], 6)) <= PIECE_LIMIT

    pieces = []
    start = 0
    while start < len(data):
        # The longest piece from here that fits (a longer piece never
        # compresses smaller, to within a few bytes).
        low, high = start + 1, len(data)
        if not fits(start, high):
            while high - low > 256:
                mid = (low + high) // 2
                if fits(start, mid):
                    low = mid
                else:
                    high = mid
            high = low
        name = f'{stem}-{len(pieces) + 1}.{ext}'
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data[start:high])
        pieces.append({'name': name, 'size': high - start})
        start = high
    return pieces


def pack(name, files, out, in_pieces):
    entries = []
    data = bytearray()
    for path, source in files:
        with open(source, 'rb') as f:
            b = f.read()
        data += b
        entries.append({'path': path, 'size': len(b), 'crc': zlib.crc32(b),
                        'head': base64.b64encode(b[:HEAD_BYTES]).decode('ascii')})
    if in_pieces:
        pieces = cut_pieces(bytes(data), name.removesuffix('.data'), 'data', out, compressed=False)
    else:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
        pieces = [{'name': name, 'size': len(data)}]
    return {'name': name, 'size': len(data), 'files': entries, 'pieces': pieces}


def picture(path, source, poster, fallback, out):
    """The title picture's entry: the page rebuilds the PNG's rows from the
    poster's pixels (8-bit RGB, filter 0 on every row) and checks them
    against `adler`."""
    with Image.open(source) as img:
        if img.format != 'PNG' or img.mode != 'RGB':
            sys.exit(f'pack_data.py: {source} is not an 8-bit RGB PNG, which the page rebuilds')
        width, height = img.size
        pixels = img.tobytes()
    stride = width * 3
    adler = 1
    for y in range(height):
        adler = zlib.adler32(b'\0' + pixels[y * stride:(y + 1) * stride], adler)
    shutil.copyfile(source, os.path.join(out, fallback))
    return {'path': path, 'poster': poster, 'size': os.path.getsize(os.path.join(out, poster)),
            'width': width, 'height': height, 'adler': adler, 'fallback': fallback,
            'fallbackSize': os.path.getsize(source)}


def main(assets, font, out, game_js, game_wasm):
    # The pieces of an earlier build, which may have been more.
    for n in os.listdir(out):
        if re.fullmatch(r'firstbell(-play(-[a-z]{2})?)?-\d+\.(data|wasm)|title(-[a-z]{2})?\.png', n):
            os.remove(os.path.join(out, n))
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
    listed = set(TITLE) | set(PLAY) | {PICTURE}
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
            part = pack(name, files, out, in_pieces=not first)
            part['title'] = first
            if first:
                path, source_file = source(PICTURE, lang)
                part['picture'] = picture(path, source_file, f'poster{suffix}.webp', f'title{suffix}.png', out)
            if lang:
                part['lang'] = lang
            parts.append(part)
    with open(game_wasm, 'rb') as f:
        wasm = f.read()
    manifest = {
        'game': {n: os.path.getsize(p) for n, p in
                 (('firstbell.js', game_js), ('firstbell.wasm', game_wasm))},
        'wasm': {'name': 'firstbell.wasm', 'size': len(wasm),
                 'pieces': cut_pieces(wasm, 'firstbell', 'wasm', out, compressed=True)},
        'parts': parts,
    }
    with open(os.path.join(out, 'firstbell-files.json'), 'w') as f:
        json.dump(manifest, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
