#!/usr/bin/python3
"""Writes down what Snipvault tells its user, as a screen reader finds it:

  told.py LOG

Looks through AT-SPI at every window of the program but its main window, a few times a second,
and appends one line to LOG each time a balloon or a box that holds labels comes into view: its
labels' texts joined by " | ". Runs until it is ended.
"""
import sys
import time

import pyatspi


# A message box's role, or a balloon's; the main window is the other top-level window named
# Snipvault.
BOXES = ("dialog", "alert", "notification")


def labels(obj, out, depth=0):
    if obj.getRoleName() == "label" and obj.name:
        out.append(obj.name.replace("\n", " "))
    if depth > 6:
        return
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            labels(child, out, depth + 1)


def shown_now():
    seen = set()
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "snipvault":
            continue
        for j in range(app.childCount):
            w = app.getChildAtIndex(j)
            if w is None or (w.name == "Snipvault" and w.getRoleName() not in BOXES):
                continue
            if not w.getState().contains(pyatspi.STATE_SHOWING):
                continue
            words = []
            labels(w, words)
            if words:
                seen.add(" | ".join(words))
    return seen


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    before = set()
    while True:
        try:
            now = shown_now()
        except Exception:  # the program came or went while it was looked at
            now = before
        with open(argv[1], "a", encoding="utf-8") as log:
            for line in sorted(now - before):
                log.write(line + "\n")
        before = now
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
