#!/usr/bin/python3
"""Acts as a StatusNotifier host would on our tray icon, over the session bus.

  snihost.py host-ready        a watcher runs and a host registered with it
  snihost.py menu              prints the icon's menu, one "label<TAB>visible<TAB>enabled" line an item
                               (then <TAB> and its shortcut, "Control+Shift+K", where it has one)
  snihost.py open-menu         as a host does before showing the menu, then prints it
  snihost.py activate          a left click on the icon
  snihost.py context-menu X Y  a right click of a host that shows no exported menu, at X, Y
  snihost.py click LABEL       chooses the menu item with that label, as the host does
  snihost.py watch LOG         serves the watcher with a host registered, as a desktop shell
                               does; writes "ready" to LOG once it has the name
"""
import sys

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def ours(bus):
    w = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = w.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=dbus.PROPERTIES_IFACE)
    for entry in items:
        service, _, path = str(entry).partition("/")
        path = "/" + path if path else "/StatusNotifierItem"
        obj = bus.get_object(service, path)
        if str(obj.Get(ITEM, "Id", dbus_interface=dbus.PROPERTIES_IFACE)) == "snipvault":
            return obj
    raise SystemExit("no item of ours")


def menu_of(bus, item, opened):
    path = item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
    menu = bus.get_object(item.bus_name, path)
    if opened:
        menu.Event(0, "opened", dbus.Int32(0), dbus.UInt32(0), dbus_interface=MENU)
        menu.AboutToShow(0, dbus_interface=MENU)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    entries = []

    def walk(node, depth):
        node_id, props, children = node
        # "_" marks the mnemonic, "__" stands for an underscore.
        label = str(props.get("label", "")).replace("__", "\0").replace("_", "").replace("\0", "_")
        if depth and props.get("type") != "separator":
            presses = props.get("shortcut", [])
            entries.append((int(node_id), depth, label, bool(props.get("visible", True)),
                            bool(props.get("enabled", True)),
                            "+".join(str(k) for k in presses[0]) if presses else ""))
        for c in children:
            walk(c, depth + 1)

    walk(layout, 0)
    return menu, entries


def print_menu(bus, item, opened):
    for _, depth, label, visible, enabled, shortcut in menu_of(bus, item, opened)[1]:
        print("%s%s\t%s\t%s%s" % ("  " * (depth - 1), label, visible, enabled,
                                   "\t" + shortcut if shortcut else ""))


def click(bus, item, wanted):
    menu, entries = menu_of(bus, item, True)
    for node_id, _, label, _, _, _ in entries:
        if label == wanted:
            menu.Event(node_id, "clicked", dbus.Int32(0), dbus.UInt32(0), dbus_interface=MENU)
            return
    raise SystemExit("no item " + wanted)


WATCHER_XML = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
</node>"""


def watch(log):
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        items = []

        # Qt reads the properties through an interface it builds from this description.
        @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s")
        def Introspect(self):
            return WATCHER_XML

        @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender):
            entry = sender + service if service.startswith("/") else service
            if entry not in self.items:
                self.items.append(entry)
            self.StatusNotifierItemRegistered(entry)

        @dbus.service.method(WATCHER, in_signature="s", out_signature="")
        def RegisterStatusNotifierHost(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemRegistered(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemUnregistered(self, service):
            pass

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
        def Get(self, interface, name):
            return self.GetAll(interface)[name]

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                    "IsStatusNotifierHostRegistered": True, "ProtocolVersion": dbus.Int32(0)}

    watcher = Watcher(bus, "/StatusNotifierWatcher")

    # An item goes with the program that registered it.
    def owner_changed(name, old, new):
        if new:
            return
        for entry in [e for e in watcher.items if e.partition("/")[0] == name]:
            watcher.items.remove(entry)
            watcher.StatusNotifierItemUnregistered(entry)

    bus.add_signal_receiver(owner_changed, "NameOwnerChanged", dbus.BUS_DAEMON_IFACE)
    name = dbus.service.BusName(WATCHER, bus)  # owned while referenced
    open(log, "a").write("ready\n")
    GLib.MainLoop().run()
    del watcher, name


def main():
    what = sys.argv[1]
    if what == "watch":
        return watch(sys.argv[2])
    bus = dbus.SessionBus()
    if what == "host-ready":
        w = bus.get_object(WATCHER, "/StatusNotifierWatcher")
        ok = w.Get(WATCHER, "IsStatusNotifierHostRegistered", dbus_interface=dbus.PROPERTIES_IFACE)
        sys.exit(0 if ok else 1)
    item = ours(bus)
    if what == "activate":
        item.Activate(0, 0, dbus_interface=ITEM)
    elif what == "context-menu":
        item.ContextMenu(int(sys.argv[2]), int(sys.argv[3]), dbus_interface=ITEM)
    elif what == "click":
        click(bus, item, sys.argv[2])
    elif what in ("menu", "open-menu"):
        print_menu(bus, item, what == "open-menu")


if __name__ == "__main__":
    main()
