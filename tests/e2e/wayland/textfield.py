#!/usr/bin/env python3
"""A native text field for the paste tests:
  textfield.py TITLE OUT    shows a GTK entry in a window titled TITLE and writes its text to OUT
                            after every change
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, out = sys.argv[1], sys.argv[2]
GLib.set_prgname("textfield")
open(out, "w").close()


def changed(entry):
    with open(out, "w") as f:
        f.write(entry.get_text())


window = Gtk.Window(title=title)
entry = Gtk.Entry()
entry.connect("changed", changed)
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
