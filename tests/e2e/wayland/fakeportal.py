#!/usr/bin/python3
"""A GlobalShortcuts portal of our own, on the test's private session bus, as the portal
documentation describes it: CreateSession and BindShortcuts answer through Request objects,
Session.Close ends a session, Activated reports a press.

  fakeportal.py LOG      serves; writes "ready", then one line per call, to LOG
Control (for the tests): org.snipvault.TestPortal.Press(shortcut_id) on the same object sends
Activated for the last bound session.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.GlobalShortcuts"

log_file = open(sys.argv[1], "a", buffering=1)


def log(line):
    log_file.write(line + "\n")


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        log("Close %s" % self.path)
        self.portal.sessions.discard(self.path)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = set()
        self.bound = None

    def answer(self, sender, token, results):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        request = Request(self.bus, path)

        def send():
            request.Response(dbus.UInt32(0), results)
            request.remove_from_connection()
            return False

        GLib.idle_add(send)
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == IFACE and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options["session_handle_token"])
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), token)
        Session(self.bus, path, self)
        self.sessions.add(path)
        log("CreateSession %s" % path)
        return self.answer(sender, str(options["handle_token"]),
                           {"session_handle": dbus.String(path)})

    @dbus.service.method(IFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        for sid, props in shortcuts:
            log("Bind %s %s | %s" % (sid, props.get("preferred_trigger", ""), props.get("description", "")))
        self.bound = str(session)
        given = dbus.Array([(sid, {"description": props.get("description", ""),
                                   "trigger_description": props.get("preferred_trigger", "")})
                            for sid, props in shortcuts], signature="(sa{sv})")
        return self.answer(sender, str(options["handle_token"]), {"shortcuts": given})

    @dbus.service.signal(IFACE, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.method("org.snipvault.TestPortal", in_signature="s", out_signature="b")
    def Press(self, shortcut):
        if self.bound not in self.sessions:
            return False
        self.Activated(dbus.ObjectPath(self.bound), shortcut, dbus.UInt64(0), {})
        return True


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    name = dbus.service.BusName(BUS_NAME, bus)  # owned while referenced
    log("ready")
    GLib.MainLoop().run()
    del portal, name


if __name__ == "__main__":
    main()
