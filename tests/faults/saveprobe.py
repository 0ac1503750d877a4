#!/usr/bin/env python3
"""Clicks Save again and again and prints how long each click took to reach the store.

  saveprobe.py STORE X Y SECONDS

X, Y: the screen point of the Save button. For SECONDS, clicks it, waits until the store file
is replaced (a save renames a new file over it) and prints the milliseconds, one a line; then a
pause of a few hundred milliseconds, so the clicks meet the watcher's ticks at varied moments.
A click that reaches the store within 10 s prints "timeout" and ends the probe with status 1.
"""
import os
import random
import subprocess
import sys
import time


def identity(path):
    try:
        st = os.stat(path)
        return (st.st_ino, st.st_mtime_ns)
    except OSError:
        return None


def press_and_release(x, y):
    # xdotool's own click holds the button down for 100 ms; a quick press and release keeps
    # the figure the program's own.
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=False)
    subprocess.run(["xdotool", "mouseup", "1"], check=False)


def one_click(store, x, y):
    before = identity(store)
    start = time.monotonic()
    press_and_release(x, y)
    while time.monotonic() - start < 10:
        if identity(store) != before:
            return (time.monotonic() - start) * 1000
        time.sleep(0.002)
    return None


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    store, x, y, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ms = one_click(store, x, y)
        if ms is None:
            print("timeout", flush=True)
            return 1
        print(f"{ms:.0f}", flush=True)
        time.sleep(random.uniform(0.1, 0.6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
