#!/usr/bin/python3
"""Pointer clicks and screenshots on a headless GNOME Shell, as a user's hand and eye:
  gnomeshell.py click X Y [BUTTON [COUNT]]   BUTTON: evdev code (272 left, 273 right)
  gnomeshell.py screenshot OUT.png
  gnomeshell.py keys NAME...                 types each key in turn (Down, Return, Escape)
  gnomeshell.py hold LOG                     keeps a remote desktop session open until killed
                                             (the Shell's bar then shows its sharing mark, which
                                             moves the tray's icons); writes "ready" to LOG
Clicks go through a remote desktop session of mutter; the pointer is moved there by relative
steps from the screen's bottom right corner (absolute moves need a screen cast stream). Never
through the top left one: that is the Shell's hot corner, which opens the overview, and its
pressure barrier now and then holds the pointer there, so the step after it is lost. The Shell
gives its screenshots to a few programs by bus name only; this one takes such a name."""
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"


def session(bus):
    rd = bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop")
    s = dbus.Interface(bus.get_object(SERVICE, rd.CreateSession(dbus_interface=SERVICE)), SESSION)
    s.Start()
    return s


def hold(log):
    s = session(dbus.SessionBus())
    open(log, "a").write("ready\n")
    while True:
        time.sleep(3600)
    del s


def screen_size(bus):
    config = bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
    _, monitors, _, _ = config.GetCurrentState(dbus_interface="org.gnome.Mutter.DisplayConfig")
    for _, modes, _ in monitors:
        for mode in modes:
            if mode[6].get("is-current"):
                return int(mode[1]), int(mode[2])
    sys.exit("no monitor")


def click(x, y, button, count):
    bus = dbus.SessionBus()
    width, height = screen_size(bus)
    s = session(bus)
    # The pointer stops on the last pixel of the screen.
    s.NotifyPointerMotionRelative(float(width), float(height))
    time.sleep(0.1)
    s.NotifyPointerMotionRelative(float(x - width + 1), float(y - height + 1))
    time.sleep(0.3)
    # The clicks of a double click follow at once: the Shell counts them within its double-click
    # time.
    for _ in range(count):
        s.NotifyPointerButton(button, True)
        s.NotifyPointerButton(button, False)
    time.sleep(0.3)
    try:
        s.Stop()
    except dbus.DBusException:
        pass  # the Shell may have closed the session already


KEYSYMS = {"Down": 0xFF54, "Return": 0xFF0D, "Escape": 0xFF1B}


def keys(names):
    s = session(dbus.SessionBus())
    for name in names:
        s.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS[name]), True)
        s.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS[name]), False)
        time.sleep(0.2)
    s.Stop()


def screenshot(out):
    bus = dbus.SessionBus()
    name = dbus.service_name = bus.request_name("org.gnome.Screenshot")
    del name
    shell = bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
    ok, _ = shell.Screenshot(False, False, out, dbus_interface="org.gnome.Shell.Screenshot")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    if sys.argv[1] == "hold":
        hold(sys.argv[2])
    elif sys.argv[1] == "keys":
        keys(sys.argv[2:])
    elif sys.argv[1] == "click":
        args = sys.argv[2:] + ["272", "1"][len(sys.argv) - 4:]
        click(int(args[0]), int(args[1]), int(args[2]), int(args[3]))
    else:
        screenshot(sys.argv[2])
