#!/usr/bin/python3
"""Keeps the store of two folders equal, as a file sync tool does:

  syncloop.py rename|inplace FOLDER1 FOLDER2 LOG [HOLD]

Looks at FOLDER1/svlt.ini and FOLDER2/svlt.ini twenty times a second. A file that changed on
one side only since the last copy is copied to the other: `rename` writes a temporary file
beside it and renames it over the old one; `inplace` writes over the old file itself, in two
halves a moment apart, so the other side can meet it half written. When both changed since the
last copy, the newer wins and the older is set aside in both folders as
svlt.sync-conflict-<time>-<id>.ini, as Syncthing does. LOG gets one line per copy
("copy 1>2 SIZE") or conflict ("conflict NAME"); the line "idle" is written once both files are
equal again after a copy. With HOLD (inplace only), the first write stops half done, logs
"half", and goes on once the file HOLD exists, so a test can act while the file is half written.
Runs until it is ended.
"""
import hashlib
import os
import sys
import time

NAME = "svlt.ini"
HALF_PAUSE = 0.3  # how long an in-place write leaves the file half written


def content(folder):
    try:
        with open(os.path.join(folder, NAME), "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None, None, 0
    mtime = os.stat(os.path.join(folder, NAME)).st_mtime_ns
    return data, hashlib.sha1(data).hexdigest(), mtime


def write_by_rename(folder, data, name=NAME):
    temp = os.path.join(folder, ".syncloop.tmp")
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, os.path.join(folder, name))


def write_in_place(folder, data, hold=None, log=None):
    path = os.path.join(folder, NAME)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.truncate(0)
        half = len(data) // 2
        f.write(data[:half])
        f.flush()
        if hold:
            log.write("half\n")
            while not os.path.exists(hold):
                time.sleep(0.05)
        else:
            time.sleep(HALF_PAUSE)
        f.write(data[half:])
        f.flush()
        os.fsync(f.fileno())


def set_aside(folders, data):
    name = time.strftime("svlt.sync-conflict-%Y%m%d-%H%M%S-", time.localtime())
    name += "SYNCLP%d.ini" % (time.time_ns() // 1000000 % 10)
    for folder in folders:
        write_by_rename(folder, data, name)
    return name


def main(argv):
    if len(argv) not in (5, 6) or argv[1] not in ("rename", "inplace"):
        print(__doc__, file=sys.stderr)
        return 2
    folders = [argv[2], argv[3]]
    log = open(argv[4], "a", buffering=1, encoding="utf-8")
    hold = [argv[5] if len(argv) == 6 else None]

    def write(folder, data):
        if argv[1] == "rename":
            write_by_rename(folder, data)
        else:
            write_in_place(folder, data, hold[0], log)
            hold[0] = None

    synced = None
    busy = False
    while True:
        (d1, h1, m1), (d2, h2, m2) = content(folders[0]), content(folders[1])
        if h1 == h2:
            synced = h1
            if busy:
                log.write("idle\n")
                busy = False
        elif h2 in (synced, None) and h1 is not None:
            write(folders[1], d1)
            log.write(f"copy 1>2 {len(d1)}\n")
            synced, busy = h1, True
        elif h1 in (synced, None) and h2 is not None:
            write(folders[0], d2)
            log.write(f"copy 2>1 {len(d2)}\n")
            synced, busy = h2, True
        else:
            newer, older = (d1, d2) if m1 >= m2 else (d2, d1)
            log.write(f"conflict {set_aside(folders, older)}\n")
            for folder in folders:
                write(folder, newer)
            synced, busy = hashlib.sha1(newer).hexdigest(), True
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
