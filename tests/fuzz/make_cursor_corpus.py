#!/usr/bin/env python3
"""Writes the small seed files of the cursor and icon fuzz target.

Run from the repository root: python3 tests/fuzz/make_cursor_corpus.py
"""
import os
import struct

OUT = os.path.join("tests", "fuzz", "corpus", "fuzz_cursor")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def dib(w, h, bpp):
    """One directory image: info header (doubled height), colour table, rows, AND mask."""
    colours = (1 << bpp) if bpp <= 8 else 0
    stride = ((w * bpp + 31) // 32) * 4
    mask_stride = ((w + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0, 0, 0, 0, 0, 0)
    table = b"".join(struct.pack("<I", 0x00FFFFFF if i else 0) for i in range(colours))
    pixels = bytes((0x80 + i) & 0xFF for i in range(stride * h))
    mask = bytes(0x40 if i == 0 else 0 for i in range(mask_stride * h))
    return header + table + pixels + mask


def directory(kind, images):
    """A .ico (kind 1) or .cur (kind 2) file; Images are (width, height, bpp, bytes)."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for w, h, bpp, data in images:
        second = (1, 1) if kind == 2 else (1, bpp)  # hot spot, or planes and depth
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, second[0], second[1], len(data),
                           offset + len(body))
        body += data
    return out + body


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for bpp in (1, 4, 8, 24, 32):
        files["cursor%d.cur" % bpp] = directory(2, [(2, 2, bpp, dib(2, 2, bpp))])
    files["icon8.ico"] = directory(1, [(3, 2, 8, dib(3, 2, 8))])
    files["two_sizes.ico"] = directory(1, [(2, 2, 4, dib(2, 2, 4)), (4, 4, 32, dib(4, 4, 32))])
    files["png_entry.ico"] = directory(1, [(16, 16, 32, PNG_SIGNATURE + bytes(8))])
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
