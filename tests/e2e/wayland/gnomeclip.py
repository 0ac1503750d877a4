#!/usr/bin/python3
"""The compositor's own clipboard on GNOME, through a remote desktop session of mutter (a
headless mutter's seat has no keyboard, so wl-copy and wl-paste cannot take the focus there).

  gnomeclip.py copy TEXT LOG   owns the clipboard with TEXT until killed; writes "ready" to LOG
                               once it owns it, then "send TYPE" for each request
  gnomeclip.py paste           prints the clipboard's UTF-8 text; exit 1 when there is none
  gnomeclip.py press KEYSYM... holds the keys down in order, then lets go of them in reverse
"""
import os
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
UTF8 = "text/plain;charset=utf-8"


def session(bus):
    rd = bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop")
    path = rd.CreateSession(dbus_interface=SERVICE)
    s = dbus.Interface(bus.get_object(SERVICE, path), SESSION)
    s.Start()
    s.EnableClipboard(dbus.Dictionary({}, signature="sv"))
    return s


def copy(text, log_path):
    DBusGMainLoop(set_as_default=True)
    s = session(dbus.SessionBus())
    log = open(log_path, "a", buffering=1)

    def transfer(mime, serial):
        log.write("send %s\n" % mime)
        fd = s.SelectionWrite(serial).take()
        with os.fdopen(fd, "wb") as f:
            f.write(text.encode())
        s.SelectionWriteDone(serial, True)

    s.connect_to_signal("SelectionTransfer", transfer)
    s.SetSelection(dbus.Dictionary({"mime-types": dbus.Array([UTF8, "text/plain"], signature="s")},
                                   signature="sv"))
    log.write("ready\n")
    GLib.MainLoop().run()


def paste():
    s = session(dbus.SessionBus())
    try:
        fd = s.SelectionRead(UTF8).take()
    except dbus.DBusException:
        s.Stop()
        sys.exit(1)
    os.set_blocking(fd, True)
    with os.fdopen(fd, "rb") as f:
        sys.stdout.write(f.read().decode(errors="replace"))
    s.Stop()


def press(names):
    bus = dbus.SessionBus()
    rd = bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop")
    path = rd.CreateSession(dbus_interface=SERVICE)
    s = dbus.Interface(bus.get_object(SERVICE, path), SESSION)
    s.Start()
    syms = [keysym(n) for n in names]
    for k in syms:
        s.NotifyKeyboardKeysym(dbus.UInt32(k), True)
    for k in reversed(syms):
        s.NotifyKeyboardKeysym(dbus.UInt32(k), False)
    s.Stop()


# The X keysym of a name: letters and digits stand for themselves.
KEYSYMS = {"Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Return": 0xFF0D, "Escape": 0xFF1B}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name.lower())
    if name[0] == "F" and name[1:].isdigit():
        return 0xFFBE + int(name[1:]) - 1
    raise SystemExit("unknown key " + name)


if __name__ == "__main__":
    if sys.argv[1] == "press":
        press(sys.argv[2:])
    elif sys.argv[1] == "copy":
        copy(sys.argv[2], sys.argv[3])
    else:
        paste()
