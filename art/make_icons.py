#!/usr/bin/env python3
"""Writes the program's 16x16, 16-colour icons as .ico files into the folder given, or with
--png the application icon as PNG files for the icon theme (16, 32 and 48 pixels, scaled by
whole pixels).

Each picture is drawn below as 16 rows of 16 letters, one letter a pixel, in the
standard 16-colour palette; "." is transparent.
"""
import struct
import sys
import zlib
from pathlib import Path

PALETTE = "kmgonptsdrlybfaw"  # index order of the standard 16-colour palette
RGB = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

BOARD_TOP = [
    "................",
    "......kkkk......",
    ".mmmmksddskmmmm.",
    ".moookkkkkkooom.",
]
BOARD_BOTTOM = [
    ".moooooooooooom.",
    ".mmmmmmmmmmmmmm.",
    "................",
]

PICTURES = {
    # The tray's normal picture: a clipboard with a written sheet.
    "normal": BOARD_TOP + [
        ".mowwwwwwwwwwom.",
        ".mowkkkkkkkwwom.",
        ".mowwwwwwwwwwom.",
        ".mowkkkkkwwwwom.",
        ".mowwwwwwwwwwom.",
        ".mowkkkkkkkwwom.",
        ".mowwwwwwwwwwom.",
        ".mowkkkkwwwwwom.",
        ".mowwwwwwwwwwom.",
    ] + BOARD_BOTTOM,
    # The alert picture: a new text is on the clipboard.
    "alert": BOARD_TOP + [
        ".moyyyyrryyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyyyyyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyrryyyyom.",
        ".moyyyyyyyyyyom.",
    ] + BOARD_BOTTOM,
    # The windows' icon: the clipboard with the product's initial.
    "app": BOARD_TOP + [
        ".mobbbbbbbbbbom.",
        ".mobbbwwwwbbbom.",
        ".mobbwwbbbbbbom.",
        ".mobbwwbbbbbbom.",
        ".mobbbwwwwbbbom.",
        ".mobbbbbbwwbbom.",
        ".mobbbbbbwwbbom.",
        ".mobbwwwwwbbbom.",
        ".mobbbbbbbbbbom.",
    ] + BOARD_BOTTOM,
    # The copy buttons' picture: two sheets, one over the other.
    "copy": [
        "................",
        ".kkkkkkkk.......",
        ".kwwwwwwk.......",
        ".kwddddwk.......",
        ".kwwwwwwk.......",
        ".kwdddkkkkkkkk..",
        ".kwwwwkwwwwwwk..",
        ".kwdddkwnnnnwk..",
        ".kwwwwkwwwwwwk..",
        ".kkkkkkwnnnnwk..",
        "......kwwwwwwk..",
        "......kwnnnnwk..",
        "......kwwwwwwk..",
        "......kkkkkkkk..",
        "................",
        "................",
    ],
}


def ico_bytes(rows):
    if len(rows) != 16 or any(len(r) != 16 for r in rows):
        raise ValueError("a picture is 16 rows of 16 pixels")
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in RGB)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        indexes = [0 if c == "." else PALETTE.index(c) for c in row]
        colour += bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, 16, 2))
        bits = sum(1 << (15 - i) for i, c in enumerate(row) if c == ".")
        mask += struct.pack(">HH", bits, 0)  # rows padded to 32 bits
    image = header + palette + bytes(colour) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png_bytes(rows, scale):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = 16 * scale
    raw = bytearray()
    for row in rows:
        line = bytearray([0])  # no filter
        for c in row:
            rgba = (0, 0, 0, 0) if c == "." else RGB[PALETTE.index(c)] + (255,)
            line += bytes(rgba) * scale
        raw += bytes(line) * scale
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    png = "--png" in sys.argv[1:]
    out = Path([a for a in sys.argv[1:] if a != "--png"][0])
    out.mkdir(parents=True, exist_ok=True)
    if png:
        for scale in (1, 2, 3):
            (out / f"snipvault-{16 * scale}.png").write_bytes(png_bytes(PICTURES["app"], scale))
        return
    for name, rows in PICTURES.items():
        (out / f"{name}.ico").write_bytes(ico_bytes(rows))


if __name__ == "__main__":
    main()
