#!/usr/bin/env python3
"""Every result a port says failed by is used: unused_results.py COMPILE_COMMANDS.json

GCC does not warn of a [[nodiscard]] result dropped from a virtual call, which is how the program
calls its ports; clang does. Each of our source files is checked by clang for that one warning.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def flags_of(entry):
    args = shlex.split(entry["command"])[1:]
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a.startswith(("-I", "-D", "-std", "-isystem", "-f")) and not a.startswith("-fsanitize"):
            kept.append(a)
        elif a == "-isystem":
            kept.append(a)
    return kept


def check(entry, root):
    path = entry["file"]
    if not path.startswith(os.path.join(root, "src") + os.sep) or not path.endswith(".cpp"):
        return ""
    result = subprocess.run(
        ["clang++", "-fsyntax-only", "-Wno-everything", "-Wunused-result", *flags_of(entry), path],
        cwd=entry["directory"], capture_output=True, text=True)
    return "\n".join(line for line in result.stderr.splitlines() if "warning:" in line)


def main():
    commands = json.load(open(sys.argv[1]))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    root = os.path.dirname(root)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        found = [w for w in pool.map(lambda e: check(e, root), commands) if w]
    for warning in found:
        print(warning)
    files = len({e["file"] for e in commands if e["file"].startswith(os.path.join(root, "src"))})
    if found:
        print("a result that says a port failed is dropped (see above): handle it, or cast it to "
              "void with a word on why")
        return 1
    print(f"results: every port failure used, in {files} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
