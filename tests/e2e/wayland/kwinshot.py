#!/usr/bin/python3
"""A screenshot of KWin's whole workspace, through its screenshot interface:
  kwinshot.py OUT.ppm
KWin writes the raw pixels to a pipe; they are saved as a binary PPM."""
import os
import struct
import sys
import threading

import dbus


def main():
    out = sys.argv[1]
    bus = dbus.SessionBus()
    shot = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        with os.fdopen(read_end, "rb") as f:
            chunks.append(f.read())

    reader = threading.Thread(target=drain)
    reader.start()
    info = shot.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(write_end),
                                 dbus_interface="org.kde.KWin.ScreenShot2", timeout=20)
    os.close(write_end)
    reader.join()
    data = chunks[0]
    w, h, stride = int(info["width"]), int(info["height"]), int(info["stride"])
    rgb = bytearray()
    for y in range(h):
        row = data[y * stride:y * stride + 4 * w]
        for x in range(w):
            # QImage's 32-bit formats: one native-endian 0xAARRGGBB word a pixel.
            (v,) = struct.unpack_from("<I", row, 4 * x)
            rgb += bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))


if __name__ == "__main__":
    main()
