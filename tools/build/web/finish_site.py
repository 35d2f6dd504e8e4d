#!/usr/bin/env python3
"""Finishes the browser build's folder once the game, its data and the page
are in it:

    finish_site.py OUT SW_TEMPLATE PAGE_FILE...

- OUT/sw.js: the service worker (SW_TEMPLATE) with the site's version and
  the files it keeps: the page (PAGE_FILE..., names in OUT), the game, its
  WebAssembly's pieces and the manifest, and each language's data, poster
  and title picture. The version is a hash of all of them, so that any change to the
  site makes a new service worker, which the page takes at its next start.
- OUT/<file>.br beside each file that brotli (-q 11) makes smaller by a
  tenth or more (the page's code, the game, its WebAssembly, the manifests;
  not the data or the pictures), and OUT/<file>.gz beside it, gzip made by
  zopfli, for hosts that serve such copies as they are (nginx's
  brotli_static and gzip_static). Either at its best is too slow for a host
  to run as it serves; hosts gzip the rest themselves, at zlib's usual
  level. A gzip copy is kept only where it is smaller than that, so that
  the WebAssembly's pieces, cut to fit 512 KiB at that level, fit as copies
  too.
- OUT/site-files.txt: every file of the site, one a line, which the build
  installs.
"""
import gzip
import hashlib
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# A compressed copy is kept where it is at most this share of the file (the
# PNG and MP3 files on their own shrink by a few per cent at most: not worth
# the space).
WORTH = 0.9
COMPRESSED = ('.gz', '.br')


def brotli(path):
    return subprocess.run(['brotli', '-q', '11', '-c', path], check=True,
                          stdout=subprocess.PIPE).stdout


def zopfli(path):
    return subprocess.run(['zopfli', '-c', path], check=True, stdout=subprocess.PIPE).stdout


def copies(path):
    """The compressed copies worth keeping beside the file, by suffix."""
    with open(path, 'rb') as f:
        data = f.read()
    kept = {}
    packed = brotli(path)
    if len(packed) <= WORTH * len(data):
        kept['.br'] = packed
        packed = zopfli(path)
        if len(packed) < len(gzip.compress(data, 6, mtime=0)):
            kept['.gz'] = packed
    return kept


def main(out, template, page_files):
    with open(os.path.join(out, 'firstbell-files.json')) as f:
        manifest = json.load(f)
    # Each language's poster is its own.
    common = [n for n in page_files if not n.startswith('poster')] + ['firstbell.js', 'firstbell-files.json']
    common += [p['name'] for p in manifest['wasm']['pieces']]
    languages = {}
    for part in manifest['parts']:
        lang = part.get('lang', 'ja')
        languages.setdefault(lang, ['poster.webp' if lang == 'ja' else f'poster-{lang}.webp'])
        languages[lang] += [p['name'] for p in part['pieces']]
        # The title picture as it is: a start that has the game kept reads
        # it rather than making it again from the poster's pixels.
        if 'picture' in part:
            languages[lang].append(part['picture']['fallback'])
    kept = common + [n for names in languages.values() for n in names]
    for name in kept:
        if not os.path.isfile(os.path.join(out, name)):
            sys.exit(f'finish_site.py: no {name} in {out}')

    version = hashlib.sha256()
    for name in sorted(set(kept)):
        version.update(name.encode() + b'\0')
        with open(os.path.join(out, name), 'rb') as f:
            version.update(hashlib.sha256(f.read()).digest())
    site = {'version': version.hexdigest()[:16], 'common': common, 'languages': languages}
    with open(template) as f:
        worker = f.read()
    if '"@FIRSTBELL_SITE@"' not in worker:
        sys.exit(f'finish_site.py: {template} has no "@FIRSTBELL_SITE@"')
    with open(os.path.join(out, 'sw.js'), 'w') as f:
        f.write(worker.replace('"@FIRSTBELL_SITE@"', json.dumps(site, indent=1)))

    # Copies from an earlier build, which may be of files no longer there.
    for name in os.listdir(out):
        if name.endswith(COMPRESSED) and os.path.isfile(os.path.join(out, name)):
            os.remove(os.path.join(out, name))
    files = sorted(set(kept) | {'sw.js'})
    for name in files:
        for suffix in COMPRESSED:
            if os.path.isfile(os.path.join(out, name + suffix)):
                os.remove(os.path.join(out, name + suffix))
    listed = list(files)
    # The data's pieces are PNG and MP3 files, which compression hardly
    # shrinks (one of near copies of a picture a third, but later in
    # play): the folder stays small.
    packable = [n for n in files if not n.endswith(('.png', '.webp', '.data'))
                and os.path.getsize(os.path.join(out, n))]
    # A compressor process a file, four at once (the build shares the
    # machine); the WebAssembly, which takes longest, first.
    packable.sort(key=lambda n: -os.path.getsize(os.path.join(out, n)))
    with ThreadPoolExecutor(max_workers=4) as pool:
        made = pool.map(lambda n: copies(os.path.join(out, n)), packable)
        for name, kept in zip(packable, made):
            for suffix, packed in kept.items():
                with open(os.path.join(out, name + suffix), 'wb') as f:
                    f.write(packed)
                listed.append(name + suffix)
    with open(os.path.join(out, 'site-files.txt'), 'w') as f:
        f.write(''.join(n + '\n' for n in sorted(listed)))


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
