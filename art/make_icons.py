#!/usr/bin/env python3
"""Draws the program's pictures and writes them into art/icons/ (or the folder given):
for each picture a multi-size .ico (16, 20, 24, 32, 48 and 256 pixels) for the Windows
program, and the same frames as PNG files (NAME-SIZE.png) for the Linux program and its
desktop icon. Needs ImageMagick's convert. The files it writes are kept in the repository, so
building needs neither this script nor ImageMagick; run it again after changing a picture.

Every picture is drawn once, on a 16 x 16 grid in the shapes the Linux program's artwork uses,
at 64 times that size, and scaled down to each frame: all sizes and both systems show one
picture.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

SIZES = (16, 20, 24, 32, 48, 256)
UNIT = 64  # drawing pixels per grid unit
CANVAS = 16 * UNIT

BLUE = "#3060a0"


def n(v):
    return f"{v * UNIT:g}"


def shape(fill, stroke, width, primitive):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", n(width), "-draw", primitive]


def rect(x, y, w, h):
    return f"rectangle {n(x)},{n(y)} {n(x + w)},{n(y + h)}"


def rounded(x, y, w, h, r):
    return f"roundrectangle {n(x)},{n(y)} {n(x + w)},{n(y + h)} {n(r)},{n(r)}"


def line(x0, y0, x1, y1, colour, width):
    return shape("none", colour, width, f"line {n(x0)},{n(y0)} {n(x1)},{n(y1)}")


def board():
    out = shape("#a86c32", "#5c3a1a", 1, rounded(2.5, 1.5, 11, 14, 1.5))
    out += shape("white", "#707070", 0.8, rect(4, 3.5, 8, 10.5))
    out += shape("#c8ccd0", "#404040", 1, rounded(5.5, 0.5, 5, 3, 1))
    for y in (6.5, 8.5, 10.5):
        out += line(5.5, y, 10.5, y, BLUE, 1)
    return out + line(5.5, 12.5, 8.5, 12.5, BLUE, 1)


def badge():
    out = shape("#e03020", "white", 1, f"circle {n(12)},{n(12)} {n(12)},{n(8.5)}")
    out += line(12, 10, 12, 12.6, "white", 1.4)
    return out + shape("white", "none", 0, f"circle {n(12)},{n(14.1)} {n(12)},{n(13.4)}")


def page(x, y, w, h, edge):
    out = shape("white", edge, 1, rect(x, y, w, h))
    yy = y + 2.5
    while yy < y + h - 1:
        out += line(x + 2, yy, x + w - 2, yy, BLUE, 1)
        yy += 2
    return out


PICTURES = {
    # The tray's normal picture and the program's own icon: a clipboard with a written sheet.
    "normal": board,
    "app": board,
    # The alert picture: a new text is on the clipboard.
    "alert": lambda: board() + badge(),
    # The copy buttons' picture: two sheets, one over the other.
    "copy": lambda: page(1.5, 1.5, 8, 10, "#808080") + page(6.5, 4.5, 8, 10, "#204080"),
}


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "icons")
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, draw in PICTURES.items():
            big = Path(tmp) / f"{name}.png"
            convert("-size", f"{CANVAS}x{CANVAS}", "xc:none", *draw(), f"PNG32:{big}")
            frames = []
            for size in SIZES:
                png = out / f"{name}-{size}.png"
                convert(big, "-filter", "Box" if CANVAS % size == 0 else "Triangle",
                        "-resize", f"{size}x{size}", "-strip", f"PNG32:{png}")
                frames.append(str(png))
            convert(*frames, str(out / f"{name}.ico"))


if __name__ == "__main__":
    main()
