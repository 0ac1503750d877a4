#!/usr/bin/env python3
"""Texts that prove their own wholeness, and the check of a text store made of them.

  storecheck.py texts FOLDER COUNT SEED    writes COUNT clipboard texts t0.txt.. of varied sizes
  storecheck.py prime STORE SEED           writes a whole store: ten saved texts, empty recents
  storecheck.py check STORE [PRIME]        prints "whole MD5" or "cut REASON"; exit 1 when cut.
                                           With PRIME the saved texts must equal PRIME's.
  storecheck.py shape STORE                the same for a store of any texts: markers and line
                                           ends only
  storecheck.py settings FILE              prints "whole" or "cut REASON" for the settings file:
                                           the header, then whole key and value lines only
  storecheck.py recent STORE ALLOWED...    exit 0 when the last clipboard text is one of ALLOWED
                                           and every other recent text is one of them or empty;
                                           else prints what is wrong

A text is a header line "SVK <length> <md5>" and a body of CR LF lines whose length and md5 the
header names, so a text cut anywhere, or two texts run together, no longer matches its header.
"""
import hashlib
import os
import random
import re
import sys

MARKERS = ["[Begin new text entry]"] * 10 + ["[Begin new recent entry]"] * 7 + \
    ["[Last text on clipboard]"]
CRLF = b"\r\n"


def make_text(rng, size):
    lines = []
    total = 0
    while total < size:
        width = rng.randint(1, 120)
        line = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 .,-") for _ in range(width))
        lines.append(line.encode())
        total += width + 2
    body = CRLF.join(lines)
    return b"SVK %d %s" % (len(body), hashlib.md5(body).hexdigest().encode()) + CRLF + body


def text_is_whole(text):
    if text == b"":
        return True
    head, sep, body = text.partition(CRLF)
    parts = head.split(b" ")
    if not sep or len(parts) != 3 or parts[0] != b"SVK":
        return False
    return parts[1] == str(len(body)).encode() and parts[2] == hashlib.md5(body).hexdigest().encode()


def sections(data):
    """The 18 texts of a store, or a reason why it is not whole."""
    if not data:
        return None, "empty file"
    if not data.endswith(CRLF):
        return None, "no CR LF at the end"
    if data.count(b"\n") != data.count(CRLF) or data.count(b"\r") != data.count(CRLF):
        return None, "a line end other than CR LF"
    lines = data[:-2].split(CRLF)
    texts = []
    marker_count = 0
    for line in lines:
        if line.decode("latin-1") in MARKERS:
            if marker_count == len(MARKERS) or line.decode("latin-1") != MARKERS[marker_count]:
                return None, "marker %d out of order" % (marker_count + 1)
            marker_count += 1
            texts.append([])
        elif not texts:
            return None, "text before the first marker"
        else:
            texts[-1].append(line)
    if marker_count != len(MARKERS):
        return None, "%d markers" % marker_count
    return [CRLF.join(t) for t in texts], None


def check(path, prime_path=None, any_texts=False):
    with open(path, "rb") as f:
        data = f.read()
    texts, reason = sections(data)
    if texts is None:
        return "cut " + reason
    if any_texts:
        return "whole " + hashlib.md5(data).hexdigest()
    for i, t in enumerate(texts):
        if not text_is_whole(t):
            return "cut section %d holds a broken text (%d bytes)" % (i + 1, len(t))
    if prime_path:
        with open(prime_path, "rb") as f:
            prime, _ = sections(f.read())
        if texts[:10] != prime[:10]:
            return "cut the saved texts changed"
    return "whole " + hashlib.md5(data).hexdigest()


def check_settings(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"REGEDIT4\n"):
        return "cut no REGEDIT4 header"
    if not data.endswith(b"\n"):
        return "cut no line end at the end"
    for line in data[9:-1].split(b"\n"):
        if line == b"" or (line.startswith(b"[") and line.endswith(b"]")):
            continue
        if not re.fullmatch(rb'"(?:[^"\\]|\\.)*"="(?:[^"\\]|\\.)*"', line):
            return "cut a broken line: %r" % line[:60]
    return "whole"


def recent(path, allowed):
    with open(path, "rb") as f:
        texts, reason = sections(f.read())
    if texts is None:
        return "cut " + reason
    last, others = texts[17], texts[10:17]
    if last.decode("utf-8", "replace") not in allowed:
        return "the last clipboard text is %r" % last[:60]
    for i, t in enumerate(others, start=1):
        if t and t.decode("utf-8", "replace") not in allowed:
            return "recent text %d is %r" % (i, t[:60])
    return "fine"


def main(argv):
    cmd = argv[1]
    if cmd == "texts":
        folder, count, rng = argv[2], int(argv[3]), random.Random(int(argv[4]))
        for i in range(count):
            # Sizes from a few bytes to 60,000, under the watcher's length limit; half of them
            # large, so a save takes measurable time.
            size = int(10 ** rng.uniform(1, 4.78)) if i % 2 else rng.randint(20000, 60000)
            with open(os.path.join(folder, "t%d.txt" % i), "wb") as f:
                f.write(make_text(rng, size))
        return 0
    if cmd == "prime":
        rng = random.Random(int(argv[3]))
        texts = [make_text(rng, rng.randint(10, 3000)) for _ in range(10)] + [b""] * 8
        data = b"".join(m.encode() + CRLF + t + CRLF for m, t in zip(MARKERS, texts))
        with open(argv[2], "wb") as f:
            f.write(data)
        return 0
    if cmd == "settings":
        result = check_settings(argv[2])
        print(result)
        return 0 if result == "whole" else 1
    if cmd == "recent":
        result = recent(argv[2], set(argv[3:]))
        print(result)
        return 0 if result == "fine" else 1
    if cmd in ("check", "shape"):
        result = check(argv[2], argv[3] if len(argv) > 3 else None, cmd == "shape")
        print(result)
        return 0 if result.startswith("whole") else 1
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
