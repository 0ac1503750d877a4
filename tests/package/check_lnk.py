"""Prints the strings of a Windows shortcut (.lnk), one "name: value" a line: check_lnk.py FILE."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # the target's item list
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x02:  # where the target lies, in the system's code page
    at += struct.unpack_from("<I", data, at)[0]
unicode = flags & 0x80
for bit, name in ((0x04, "comment"), (0x08, "relative path"), (0x10, "working folder"),
                  (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        n = struct.unpack_from("<H", data, at)[0]
        size = n * 2 if unicode else n
        text = data[at + 2:at + 2 + size].decode("utf-16-le" if unicode else "latin-1")
        print(f"{name}: {text.rstrip(chr(0))}")
        at += 2 + size
