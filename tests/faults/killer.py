#!/usr/bin/env python3
"""Kills a process with SIGKILL at a random moment: killer.py PID FOLDER MODE SEED

  random  after a delay drawn from 0 to 1.5 s
  start   after a delay drawn from 0 to 0.4 s (meant to land in start-up)
  save    as soon as a new temporary store file appears in FOLDER (a save in progress), after
          a further 0 to 4 ms; after 3 s without one, at once

Prints the mode and "mid-save" when a temporary file was present at the moment of the kill.
"""
import os
import random
import signal
import sys
import time

PREFIX = ".svlt.ini."


def temps(folder):
    try:
        return {e.name for e in os.scandir(folder) if e.name.startswith(PREFIX)}
    except OSError:
        return set()


def main(argv):
    pid, folder, mode = int(argv[1]), argv[2], argv[3]
    rng = random.Random(int(argv[4]))
    before = temps(folder)
    if mode == "random":
        time.sleep(rng.uniform(0, 1.5))
    elif mode == "start":
        time.sleep(rng.uniform(0, 0.4))
    else:
        end = time.monotonic() + 3
        while time.monotonic() < end and not (temps(folder) - before):
            pass
        time.sleep(rng.uniform(0, 0.004))
    mid = bool(temps(folder) - before)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        print(mode, "gone")
        return 0
    print(mode, "mid-save" if mid else "between-saves")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
