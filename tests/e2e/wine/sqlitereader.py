#!/usr/bin/env python3
"""Reads a database the Windows program's SQLite wrote (sqlitecheck.exe PATH) with the Linux
system's SQLite library: prints one "ok"/"fail" line per case and exits non-zero when any failed.
   sqlitereader.py PATH"""
import sqlite3
import sys

# The texts sqlitecheck.exe writes, in order.
TEXTS = [
    "Καλημέρα κόσμε",
    "東京 日本語テキスト",
    "party \U0001F389 tonight\r\nsecond line",
    "plain ascii",
]

failures = 0


def check(ok, name):
    global failures
    print(("ok " if ok else "fail ") + name)
    failures += 0 if ok else 1


def main():
    try:
        db = sqlite3.connect(f"file:{sys.argv[1]}?mode=rw", uri=True)
        check(db.execute("PRAGMA integrity_check").fetchall() == [("ok",)],
              "the Linux library finds the file whole")
        rows = [r[0] for r in db.execute("SELECT text FROM texts ORDER BY id")]
        check(rows == TEXTS, "the Linux library reads every text exactly, the rolled back one not")
        found = [r[0] for r in db.execute("SELECT text FROM search WHERE search MATCH ?",
                                          ("καλημέρα",))]
        check(found == TEXTS[:1], "the Linux library searches the FTS5 table")
        db.close()
    except sqlite3.Error as e:
        check(False, f"the Linux library opens the file ({e})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
