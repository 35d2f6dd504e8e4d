#!/usr/bin/env python3
"""Writes small PNG files of every kind the decoder meets into a folder, as
the picture fuzzer's seeds: each colour type and a 16-bit depth, colour keys
(tRNS) on a palette and on RGB, alpha in bands of rows, and the broken ones
that once froze or swamped the game.

    fuzz/picture_seeds.py OUT_DIR
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type, rows, depth=8, extra=()):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + b"".join(extra)
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def seeds():
    yield "grey.png", png(3, 2, 0, [bytes([0, 128, 255])] * 2)
    yield "grey16.png", png(2, 2, 0, [bytes([0, 1, 255, 254])] * 2, depth=16)
    yield "grey_alpha.png", png(2, 2, 4, [bytes([50, 0, 90, 255])] * 2)
    yield "rgb.png", png(2, 2, 2, [bytes([255, 0, 0, 0, 255, 0])] * 2)
    yield "rgb_key.png", png(3, 2, 2, [bytes([255, 0, 255, 10, 200, 30, 255, 0, 255])] * 2,
                             extra=[chunk(b"tRNS", bytes([0, 255, 0, 0, 0, 255]))])
    palette = chunk(b"PLTE", bytes([255, 0, 255, 10, 200, 30]))
    yield "palette.png", png(4, 2, 3, [bytes([0, 1, 1, 0])] * 2, extra=[palette])
    yield "palette_key.png", png(4, 2, 3, [bytes([0, 1, 1, 0])] * 2,
                                 extra=[palette, chunk(b"tRNS", b"\0")])
    yield "palette_alphas.png", png(4, 2, 3, [bytes([0, 1, 1, 0])] * 2,
                                    extra=[palette, chunk(b"tRNS", bytes([128, 255]))])
    # Opaque rows with two see-through bands, far apart.
    rows = [bytes([20, 40, 60, 0 if y in (3, 40) else 128 if y == 41 else 255] * 3)
            for y in range(48)]
    yield "rgba_bands.png", png(3, 48, 6, rows)
    # A chunk that claims 973 MB, then the end of the file.
    yield "chunk_past_the_end.png", (b"\x89PNG\r\n\x1a\n"
                                     + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
                                     + struct.pack(">I", 0x3A000000) + b"IDAT")
    # A header alone, promising more than the file can hold.
    yield "header_only.png", png(4096, 4096, 6, [])[:33]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
