"""The words painted into the pictures, in the language the pictures are
made in. The game is written in Japanese; another language's words come
from its catalog, po/<code>.po, as the entries with a context (the picture
they are painted into: "title", "pause menu", "game over", "clear", "room").

    words.use("en")
    label = words.tr("title", "はじめから")        # "New game"
    words.fits("title entry", label, width, 400)   # stops where it would not fit

Japanese pictures take the text as it is, so they stay as they always were.
"""
import os
import sys

from .common import ROOT

sys.path.insert(0, os.path.join(ROOT, "tools", "build"))
import po_table  # noqa: E402

OWN = "ja"
_lang = OWN
_tables = {}
translated = 0   # how many words have been looked up in a catalog so far


def use(lang):
    global _lang
    _lang = lang


def lang():
    return _lang


def languages():
    """The languages the game has catalogs for, besides its own."""
    folder = os.path.join(ROOT, "po")
    codes = (os.path.splitext(n)[0] for n in os.listdir(folder) if n.endswith(".po"))
    # The game's own catalog holds only its texts' layouts at larger sizes.
    return sorted(c for c in codes if c != OWN)


def tr(context, text):
    """The current language's words for one of the pictures' Japanese texts."""
    global translated
    if _lang == OWN:
        return text
    key = (_lang, context)
    if key not in _tables:
        path = os.path.join(ROOT, "po", _lang + ".po")
        _tables[key] = dict(po_table.read_po(path, context))
    if text in _tables[key]:
        translated += 1
        return _tables[key][text]
    if text.isascii():   # "2F", "PAUSE": the same in every language
        return text
    else:
        sys.exit("po/%s.po has no translation of %r in the context %r" % (_lang, text, context))


def fits(what, text, width, room):
    """Stops the generator where a label is wider than the place it is
    painted on."""
    if width > room:
        sys.exit("%s: %r is %d pixels wide and its place only %d" % (what, text, width, room))
