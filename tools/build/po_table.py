#!/usr/bin/env python3
"""Compiles the translation catalogs po/<code>.po into the C++ table the game
looks its texts up in (src/kit/language_catalogs.h):

    tools/build/po_table.py OUT.cpp po/en.po [po/xx.po ...]

Each catalog's language is its file name. Entries with an empty translation
and fuzzy ones are left out (the game then shows its own text), as msgfmt
leaves them out of a .mo file; so is the header. Besides the translations,
each catalog gives its texts' layouts at larger sizes: the entries whose
context is a size ("36 px"), each the text as it is drawn at that size, its
lines broken to fit. The game's own language has a catalog of such layouts
only (po/ja.po). Only the standard library: every build (Linux, Windows,
browser) runs it on the build machine.
"""
import os
import re
import sys

# The context of a layout at a larger size: "36 px".
SIZE_CONTEXT = re.compile(r"^([1-9][0-9]*) px$")


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        sys.exit("%s: expected a quoted string, got %r" % (where, s))
    out, i, body = [], 0, s[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
               "f": "\f", "v": "\v"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in escapes:
                sys.exit("%s: unknown escape in %r" % (where, s))
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path, context=None):
    """The (msgid, msgstr) pairs of a catalog that a program should use: those
    without a context (the game's texts), or those of one context (the words
    painted into a picture, tools/assets/images/words.py). A function as `context`
    takes the entries whose context it accepts, as (context, msgid, msgstr)."""
    entries, cur, key, flags = [], {}, None, set()

    def wanted(ctx):
        return context(ctx) if callable(context) else ctx == context

    def flush():
        nonlocal cur, key, flags
        if "msgid" in cur and wanted(cur.get("msgctxt")) and "msgid_plural" not in cur:
            msgid, msgstr = cur["msgid"], cur.get("msgstr", "")
            if msgid and msgstr and "fuzzy" not in flags:
                if callable(context):
                    entries.append((cur["msgctxt"], msgid, msgstr))
                else:
                    entries.append((msgid, msgstr))
        cur, key, flags = {}, None, set()

    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            where = "%s:%d" % (path, n)
            line = line.rstrip("\n")
            if not line.strip():
                flush()
            elif line.startswith("#,"):
                if "msgid" in cur:
                    flush()
                flags |= {x.strip() for x in line[2:].split(",")}
            elif line.startswith("#"):
                if "msgid" in cur:
                    flush()
            elif line.startswith('"'):
                if key is None:
                    sys.exit("%s: a string outside any entry" % where)
                cur[key] += unquote(line, where)
            else:
                word, _, rest = line.partition(" ")
                if word.startswith("msgstr["):
                    word = "msgstr_plural"
                if word not in ("msgid", "msgstr", "msgctxt", "msgid_plural", "msgstr_plural"):
                    sys.exit("%s: unexpected %r" % (where, word))
                if word in ("msgid", "msgctxt") and "msgstr" in cur:
                    flush()
                key = word
                cur[key] = cur.get(key, "") + unquote(rest, where)
    flush()
    return entries


def c_string(s):
    out = []
    for b in s.encode("utf-8"):
        ch = chr(b)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif 32 <= b < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def main(argv):
    if len(argv) < 1:
        sys.exit(__doc__)
    out, sources = argv[0], sorted(argv[1:])
    lines = ["// Written by tools/build/po_table.py from " + ", ".join(
        os.path.basename(p) for p in sources) + "; do not edit.",
             '#include "kit/language_catalogs.h"', "", "namespace kit::language {",
             "namespace {"]
    table = []
    for i, path in enumerate(sources):
        code = os.path.splitext(os.path.basename(path))[0]
        entries = read_po(path)
        lines.append("const CatalogEntry Entries%d[] = {" % i)
        for msgid, msgstr in entries:
            lines.append("    {%s,\n     %s}," % (c_string(msgid), c_string(msgstr)))
        lines.append("    {nullptr, nullptr},")
        lines.append("};")
        layouts = read_po(path, lambda ctx: ctx is not None and SIZE_CONTEXT.match(ctx))
        lines.append("const LayoutEntry Layouts%d[] = {" % i)
        for ctx, msgid, msgstr in layouts:
            size = int(SIZE_CONTEXT.match(ctx).group(1))
            lines.append("    {%d, %s,\n     %s}," % (size, c_string(msgid), c_string(msgstr)))
        lines.append("    {0, nullptr, nullptr},")
        lines.append("};")
        table.append("    {%s, Entries%d, %d, Layouts%d, %d}," % (c_string(code), i, len(entries),
                                                              i, len(layouts)))
    lines += ["}  // namespace", "", "const Catalog Catalogs[] = {"] + table + [
        "    {nullptr, nullptr, 0, nullptr, 0},", "};", "", "}  // namespace kit::language", ""]
    text = "\n".join(lines)
    old = None
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
