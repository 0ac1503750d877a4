#!/usr/bin/python3
"""gtkcopy.py TEXT [--stay]: copies TEXT as a GTK 3 program does, hands it to the clipboard
manager (gtk_clipboard_store, as GTK does when a program ends) and exits; exit 0 when the store
returned. With --stay it prints "owning" and keeps the text until it is killed, as an editor
does."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(sys.argv[1], -1)
if sys.argv[2:] == ["--stay"]:
    print("owning", flush=True)
    Gtk.main()
else:
    clipboard.store()
