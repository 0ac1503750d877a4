#!/usr/bin/python3
"""The compositor's own clipboard on GNOME, through a remote desktop session of mutter (a
headless mutter's seat has no keyboard, so wl-copy and wl-paste cannot take the focus there).

  gnomeclip.py copy TEXT LOG   owns the clipboard with TEXT until killed; writes "ready" to LOG
                               once it owns it, then "send TYPE" for each request
  gnomeclip.py paste           prints the clipboard's UTF-8 text; exit 1 when there is none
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


if __name__ == "__main__":
    if sys.argv[1] == "copy":
        copy(sys.argv[2], sys.argv[3])
    else:
        paste()
