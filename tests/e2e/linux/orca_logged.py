#!/usr/bin/python3
"""Runs Orca with its debug log written line by line: orca_logged.py LOG [ORCA OPTION...]

Orca writes its log through a large buffer, so what it says reaches the file in bursts, long
after it was said; the suite reads the log while Orca runs.
"""
import builtins
import runpy
import sys

LOG = sys.argv[1]
_open = builtins.open


def _line_buffered(file, mode="r", *args, **kwargs):
    if file == LOG:
        return _open(file, mode, 1)
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered
sys.argv = ["/usr/bin/orca", "--debug-file=" + LOG] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
