#!/usr/bin/python3
"""Reads Snipvault's windows as a screen reader does, through AT-SPI:

  accessible.py dump [TITLE]   one line per object of the window of that title (the main window
                               by default), in tree order: "DEPTH ROLE | NAME | DESCRIPTION |
                               STATES", the states those a reader speaks (checkable, checked,
                               disabled, focused, showing)
  accessible.py focus          "ROLE | NAME" of the object of Snipvault that has the focus
  accessible.py wait [TITLE]   exits 0 once the program's window of that title is on the bus
  accessible.py text NAME      the whole text of the main window's object of that name, as a
                               reader gets it through the object's text interface

Exits 1 when the window is not found.
"""
import sys

import pyatspi

SPOKEN = [
    (pyatspi.STATE_CHECKABLE, "checkable"),
    (pyatspi.STATE_CHECKED, "checked"),
    (pyatspi.STATE_FOCUSED, "focused"),
    (pyatspi.STATE_SHOWING, "showing"),
]


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "snipvault":
            return a
    return None


def window(title):
    a = app()
    if a is None:
        return None
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is not None and w.name == title:
            return w
    return None


def states(obj):
    s = obj.getState()
    words = [word for state, word in SPOKEN if s.contains(state)]
    if not s.contains(pyatspi.STATE_ENABLED):
        words.insert(0, "disabled")
    return ",".join(words)


def dump(obj, depth=0):
    desc = (obj.description or "").replace("\n", " ")
    print(f"{depth} {obj.getRoleName()} | {obj.name} | {desc} | {states(obj)}")
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1)


def focused(obj):
    if obj.getState().contains(pyatspi.STATE_FOCUSED):
        return obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        found = focused(child) if child is not None else None
        if found is not None:
            return found
    return None


def named(obj, name):
    if obj.name == name:
        return obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        found = named(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    title = argv[2] if len(argv) > 2 else "Snipvault"
    if command == "dump" or command == "wait":
        w = window(title)
        if w is None:
            return 1
        if command == "dump":
            dump(w)
        return 0
    if command == "text" and len(argv) > 2:
        w = window("Snipvault")
        found = named(w, argv[2]) if w is not None else None
        if found is None:
            return 1
        sys.stdout.write(found.queryText().getText(0, -1))
        return 0
    if command == "focus":
        a = app()
        found = focused(a) if a is not None else None
        if found is None:
            return 1
        print(f"{found.getRoleName()} | {found.name}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
