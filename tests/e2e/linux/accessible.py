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
  accessible.py listen SECONDS  for that long, one JSON line per alert or notification of the
                               program that shows ({"role", "name", "labels", "buttons"}), as a
                               reader hears of it; "listening" first, once it hears
  accessible.py samples STORE FILE   writes a store whose boxes hold one text of each kind a
                               reader meets (one word, many, lines, right to left, emoji, 64 Ki)
                               and FILE, each box's name and the text a reader gets from it
  accessible.py boundaries FILE   asks each box FILE names (JSON: name -> its whole text) for
                               every kind of stretch at offsets 0, middle, n-1 and n, as a reader
                               moving by character, word, sentence and line does; prints what
                               is wrong and exits 1 when an answer is wrong or takes over a second

Exits 1 when the window is not found.
"""
import json
import sys
import time

import pyatspi
from gi.repository import Atspi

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


BOUNDARIES = [
    ("char", pyatspi.TEXT_BOUNDARY_CHAR),
    ("word start", pyatspi.TEXT_BOUNDARY_WORD_START),
    ("word end", pyatspi.TEXT_BOUNDARY_WORD_END),
    ("sentence start", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
    ("line start", pyatspi.TEXT_BOUNDARY_LINE_START),
    ("line end", pyatspi.TEXT_BOUNDARY_LINE_END),
]
BREAKS = "\n\r\u2028\u2029"


def stretch_faults(kind, whole, offset, got):
    """What is wrong with the stretch a box gave at an offset; offsets count characters."""
    text, start, end = got
    n = len(whole)
    if not (0 <= start <= end <= n) or text != whole[start:end]:
        return f"({start}, {end}) {text[:20]!r} is not a slice of the text"
    if not start <= offset <= end:
        return f"({start}, {end}) does not hold offset {offset}"
    if kind == "char":
        return None if (end - start == 1) == (offset < n) else f"({start}, {end}) is not one character"
    if kind.startswith("line"):
        inner = text.rstrip(BREAKS)
        if any(c in BREAKS for c in inner) or (start > 0 and whole[start - 1] not in BREAKS):
            return f"({start}, {end}) is not one line"
        if end < n and whole[end - 1] not in BREAKS:
            return f"({start}, {end}) stops inside a line"
    # A word takes the gap after it along, as AT-SPI's word start boundary has it (and signs
    # such as emoji, which are no words).
    if kind.startswith("word") and any(
        whole[i - 1].isspace() and whole[i].isalnum() for i in range(start + 1, end)
    ):
        return f"({start}, {end}) {text[:20]!r} is more than a word"
    if kind.startswith("word") and end < n and (whole[end].isspace() or not whole[end - 1].isspace()):
        return f"({start}, {end}) {text[:20]!r} does not end where the next word starts"
    if not text and n and offset < n:
        return "nothing"
    return None


SAMPLES = [
    "alpha",
    "alpha one plus other words, and more.",
    "first line\r\nsecond line\r\nthird",
    "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd. \u05de\u05d4 \u05e0\u05e9\u05de\u05e2?",
    "emoji \U0001F600 in the middle \U0001F389 and \U0001F44D end",
    "word " * 13107 + "x",
]


def write_samples(store, path):
    saved = [SAMPLES[i % len(SAMPLES)] for i in range(10)]
    recent = [SAMPLES[(i + 4) % len(SAMPLES)] for i in range(8)]  # the first is the emoji's
    sections = [("[Begin new text entry]", t) for t in saved]
    sections += [("[Begin new recent entry]", t) for t in recent[1:]]
    sections.append(("[Last text on clipboard]", recent[0]))
    with open(store, "w", encoding="utf-8", newline="") as f:
        f.write("".join(f"{marker}\r\n{text}\r\n" for marker, text in sections))
    shown = {f"Saved text {i + 1}": t for i, t in enumerate(saved)}
    shown.update({f"Recent text {i + 1}": t for i, t in enumerate(recent)})
    # The boxes show a line break as one; the Current box holds the text as it is.
    shown = {name: t.replace("\r\n", "\n") for name, t in shown.items()}
    shown["Current clipboard text"] = recent[0]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(shown, f)
    return 0


def check_boundaries(path):
    # A box that does not answer within this makes the call fail, instead of waiting for good.
    Atspi.set_timeout(3000, 15000)
    w = window("Snipvault")
    if w is None:
        print("no main window")
        return 1
    bad = 0
    for name, whole in json.load(open(path, encoding="utf-8")).items():
        box = named(w, name)
        if box is None:
            print(f"{name}: not found")
            bad += 1
            continue
        t = box.queryText()
        n = len(whole)
        faults = []
        if t.characterCount != n:
            faults.append(f"counts {t.characterCount} characters, not {n}")
        if t.getText(0, -1) != whole:
            faults.append(f"reads as {t.getText(0, -1)[:40]!r}")
        attrs, start, end = t.getAttributeRun(0, False)
        if (start, end) != (0, n):
            faults.append(f"its first run of attributes is ({start}, {end}), not the whole text")
        for kind, boundary in BOUNDARIES:
            for offset in sorted({0, n // 2, max(n - 1, 0), n}):
                began = time.monotonic()
                try:
                    got = t.getTextAtOffset(offset, boundary)
                except Exception as e:  # a timed-out call: the program is stuck
                    print(f"{name}: {kind} at {offset}: no answer ({e})")
                    return 1
                took = time.monotonic() - began
                fault = stretch_faults(kind, whole, offset, (got[0], got[1], got[2]))
                if took > 1:
                    fault = f"took {took:.1f} s"
                if fault:
                    faults.append(f"{kind} at {offset}: {fault}")
        for f in faults:
            print(f"{name}: {f}")
        bad += len(faults)
    return 1 if bad else 0


def descendants(obj):
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def listen(seconds):
    from gi.repository import GLib

    def heard(event):
        try:
            source = event.source
            role = source.getRole()
            if not event.detail1 or role not in (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT):
                return
            if source.getApplication().name != "snipvault":
                return
            inner = list(descendants(source))
            print(json.dumps({
                "role": source.getRoleName(),
                "name": source.name,
                "labels": [c.name for c in inner if c.getRole() == pyatspi.ROLE_LABEL],
                "buttons": [c.name for c in inner if c.getRole() == pyatspi.ROLE_PUSH_BUTTON],
            }), flush=True)
        except Exception as e:  # an object gone meanwhile
            print(json.dumps({"error": str(e)}), flush=True)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
    GLib.timeout_add(seconds * 1000, pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("listening", flush=True) and False)
    pyatspi.Registry.start()
    return 0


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
    if command == "listen" and len(argv) > 2:
        return listen(int(argv[2]))
    if command == "samples" and len(argv) > 3:
        return write_samples(argv[2], argv[3])
    if command == "boundaries" and len(argv) > 2:
        return check_boundaries(argv[2])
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
