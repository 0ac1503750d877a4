#!/usr/bin/python3
"""The login entry for programs and folders at odd paths, run by the desktop's own launchers:
   login_launchers.py AUTOSTARTENTRY
For each row, a stand-in that records its arguments lies at the odd path; AUTOSTARTENTRY writes
the entry for it. The entry must either be refused (nothing written, the mark off) or be run
exactly, with the folder: by GLib (Gio.DesktopAppInfo, as GNOME and others launch autostart
entries) and by systemd's autostart generator (the unit it makes, as systemd would read it).
Prints one line per row and launcher; exit status 1 when any row failed."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio  # noqa: E402

GENERATOR = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator"
STANDIN = """#!/usr/bin/python3
import json, os, sys
with open(os.environ["STANDIN_OUT"], "w") as f:
    json.dump({"argv": sys.argv, "cwd": os.getcwd()}, f)
"""

# (what is odd, in the program's folder name, in the texts' folder name, runs or is refused)
ROWS = [
    ("nothing", "", "", "runs"),
    ("a space", " ", " ", "runs"),
    ("a double quote in the folder", "", '"', "runs"),
    ("a double quote in the program", '"', "", "refused"),
    ("a single quote in the folder", "", "'", "runs"),
    ("a single quote in the program", "'", "", "refused"),
    ("a dollar sign in the folder", "", "$HOME", "refused"),
    ("a dollar sign in the program", "$HOME", "", "refused"),
    ("a backtick in the folder", "", "`id`", "refused"),
    ("a backtick in the program", "`id`", "", "refused"),
    ("a percent sign in the folder", "", "100%f", "runs"),
    ("a percent sign in the program", "100%f", "", "refused"),
    ("a backslash in the folder", "", "a\\b", "refused"),
    ("a backslash in the program", "a\\b", "", "refused"),
    ("a newline in the folder", "", "x\nExec=touch PWNED", "refused"),
    ("a newline in the program", "x\nExec=touch PWNED", "", "refused"),
    ("letters of other scripts", "é 漢", "ü 🙂", "runs"),
]


def unit_words(value):
    """ExecStart as systemd reads a unit: specifiers, then words with quotes and C escapes."""
    if re.search(r"%[^%]", value.replace("%%", "")):
        raise ValueError("a specifier is left")
    value = value.replace("%%", "%").lstrip("@-:+!")
    words, word, quote, i, started = [], "", None, 0, False
    simple = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v",
              "\\": "\\", '"': '"', "'": "'", "s": " "}
    while i < len(value):
        c = value[i]
        if c == "\\":
            i += 1
            e = value[i] if i < len(value) else ""
            if e in simple:
                word += simple[e]
            elif e == "x":
                word += chr(int(value[i + 1:i + 3], 16))
                i += 2
            elif e in "01234567":
                word += chr(int(value[i:i + 3], 8))
                i += 2
            else:
                raise ValueError("an unknown escape \\" + e)
            started = True
        elif quote:
            if c == quote:
                quote = None
            else:
                word += c
        elif c in "\"'":
            quote, started = c, True
        elif c in " \t":
            if started:
                words.append(word)
            word, started = "", False
        else:
            word += c
            started = True
        i += 1
    if quote:
        raise ValueError("an open quote")
    if started:
        words.append(word)
    if re.search(r"[\x00-\x1f\x7f\"'\\]", words[0] if words else ""):
        raise ValueError("an executable name systemd refuses")
    return words


def systemd_run(cfg, work):
    """What systemd would start for the entry: (argv, working folder), or the reason it won't."""
    out = os.path.join(work, "units")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, XDG_CONFIG_HOME=cfg, XDG_CONFIG_DIRS=os.path.join(work, "none"))
    subprocess.run([GENERATOR, out, out, out], env=env, capture_output=True, timeout=30)
    units = [f for f in os.listdir(out) if f.endswith(".service")]
    if not units:
        return None, "no unit was made"
    unit = os.path.join(out, units[0])
    text = open(unit, encoding="utf-8").read()
    verify = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True, text=True,
                            timeout=60)
    if re.search(r"special characters|unknown escape|fatal", verify.stderr):
        return None, "systemd-analyze: " + verify.stderr.strip().splitlines()[0]
    exec_start = re.search(r"^ExecStart=(.*)$", text, re.M).group(1)
    folder = re.search(r"^WorkingDirectory=-?(.*)$", text, re.M)
    try:
        return (unit_words(exec_start), folder.group(1) if folder else "~"), ""
    except (ValueError, IndexError) as e:
        return None, f"ExecStart={exec_start}: {e}"


def glib_run(entry, home, record):
    """What GLib's launcher started for the entry: (argv, working folder), or why not."""
    try:
        info = Gio.DesktopAppInfo.new_from_filename(entry)
    except TypeError:
        info = None
    if info is None:
        return None, "GLib does not load the entry"
    os.chdir(home)
    os.environ["STANDIN_OUT"] = record
    if not info.launch([], None):
        return None, "GLib did not launch it"
    for _ in range(200):
        if os.path.exists(record) and os.path.getsize(record):
            time.sleep(0.05)
            got = json.load(open(record))
            return (got["argv"], got["cwd"]), ""
        time.sleep(0.05)
    return None, "the stand-in never ran"


def main():
    tool = os.path.realpath(sys.argv[1])
    failed = 0
    work = tempfile.mkdtemp()
    try:
        for name, in_program, in_folder, outcome in ROWS:
            row = tempfile.mkdtemp(dir=work)
            home, cfg = os.path.join(row, "home"), os.path.join(row, "cfg")
            os.makedirs(home)
            program = os.path.join(row, "prog" + in_program + "x", "snipvault")
            folder = os.path.join(row, "texts" + in_folder + "y")
            os.makedirs(os.path.dirname(program))
            os.makedirs(folder)
            with open(program, "w") as f:
                f.write(STANDIN)
            os.chmod(program, 0o755)
            env = dict(os.environ, XDG_CONFIG_HOME=cfg)
            said = subprocess.run([tool, "write", program, folder], env=env, capture_output=True,
                                  text=True, timeout=30).stdout.splitlines()
            entry = os.path.join(cfg, "autostart", "snipvault.desktop")
            want = [program, "--folder", folder]
            results = []
            if outcome == "refused":
                ok = said[:1] and said[0].startswith("refused") and said[-1] == "off" \
                    and not os.path.exists(entry)
                results.append(("refused, the mark off", ok, " / ".join(said)))
            else:
                results.append(("the mark on", said == ["on"], " / ".join(said)))
                got, why = glib_run(entry, home, os.path.join(row, "glib.json"))
                results.append(("GLib runs exactly it", got == (want, home), why or repr(got)))
                got, why = systemd_run(cfg, row)
                results.append(("systemd runs exactly it", got == (want, "~"), why or repr(got)))
            for what, ok, detail in results:
                print(f"{'ok  ' if ok else 'FAIL'} {name}: {what}" + ("" if ok else f" ({detail})"))
                failed += 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
