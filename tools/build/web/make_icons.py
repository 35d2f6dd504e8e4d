#!/usr/bin/env python3
"""Makes the browser page's pictures from the game's own title picture:

    make_icons.py ASSETS OUT

- OUT/icon-192.png, OUT/icon-512.png: the home screen's icons, the clock
  tower under the night sky cut square from the title picture;
- OUT/icon-maskable-512.png: the same for launchers that cut their own shape
  (a circle, a squircle): the tower within the middle 80 %, which every
  shape keeps;
- OUT/apple-touch-icon.png: 180 px, as iOS asks for it;
- OUT/favicon.png: 32 px, for the browser's tab (the packages' 256 px icon
  would come down before the game);
- OUT/poster.webp, OUT/poster-en.webp: each language's title picture as
  lossless WebP, every pixel as it is (131 KB and 115 KB against the PNGs'
  212 KB and 175 KB):
  the page shows it as soon as it has come and hands its pixels to the game
  as the title picture (tools/build/web/pack_data.py), so that the picture comes
  down once.

Needs Debian's python3-pil (with WebP).
"""
import os
import sys

from PIL import Image

# The square cut from the title picture, in its own pixels
# (tools/assets/images/screens.py draws them there): the clock tower, the moon and
# the lit window, right of the painted title's words (which end at x 990).
# The maskable icon takes a wider square, as launchers cut off its edges.
ICON = ((1350, 430), 660)
MASKABLE = ((1400, 470), 800)


def square(title, where):
    (x, y), side = where
    left = max(0, min(title.width - side, x - side // 2))
    top = max(0, min(title.height - side, y - side // 2))
    return title.crop((left, top, left + side, top + side))


def save_png(img, path):
    img.save(path, 'PNG', optimize=True)


def main(assets, out):
    os.makedirs(out, exist_ok=True)
    title = Image.open(os.path.join(assets, 'RuvoImg', 'Title.png')).convert('RGB')
    icon = square(title, ICON)
    for size in (192, 512):
        save_png(icon.resize((size, size), Image.LANCZOS), os.path.join(out, f'icon-{size}.png'))
    save_png(icon.resize((180, 180), Image.LANCZOS), os.path.join(out, 'apple-touch-icon.png'))
    save_png(icon.resize((32, 32), Image.LANCZOS), os.path.join(out, 'favicon.png'))
    maskable = square(title, MASKABLE).resize((512, 512), Image.LANCZOS)
    save_png(maskable, os.path.join(out, 'icon-maskable-512.png'))
    for lang, suffix in ((None, ''), ('en', '-en')):
        source = os.path.join(assets, lang, 'RuvoImg', 'Title.png') if lang else None
        picture = Image.open(source).convert('RGB') if source and os.path.isfile(source) else title
        # The slowest, smallest lossless packing (method 6 at quality 100).
        path = os.path.join(out, f'poster{suffix}.webp')
        picture.save(path, 'WEBP', lossless=True, quality=100, method=6, exact=True)
        with Image.open(path) as back:
            if back.convert('RGB').tobytes() != picture.tobytes():
                sys.exit(f'make_icons.py: {path} does not keep every pixel')


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
