#!/usr/bin/python3
"""Looks at a screenshot of one box (a PNG): focus_ring.py IMAGE

Prints "RING CONTRAST DIGEST": how many pixels are of the focus ring's colour (blue well above
red and green, as the palette's highlight is), the least contrast any of them has against the
window's background (WCAG's ratio), and a digest of the picture, which changes with the caret.
"""
import hashlib
import subprocess
import sys

WINDOW = (0xEF, 0xEF, 0xEF)  # the window's background around the boxes


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]
    ring = [p for p in pixels if p[2] > p[0] + 40 and p[2] > p[1] + 20]
    least = min((contrast(p, WINDOW) for p in ring), default=0)
    print(len(ring), f"{least:.2f}", hashlib.sha1(raw).hexdigest()[:12])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
