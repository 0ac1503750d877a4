#!/usr/bin/python3
"""Acts as a StatusNotifier host would on our tray icon, over the session bus.

  snihost.py host-ready        a watcher runs and a host registered with it
  snihost.py menu              prints the icon's menu, one "label<TAB>visible" line an item
  snihost.py open-menu         as a host does before showing the menu, then prints it
  snihost.py activate          a left click on the icon
  snihost.py click LABEL       chooses the menu item with that label, as the host does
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
            entries.append((int(node_id), depth, label, bool(props.get("visible", True))))
        for c in children:
            walk(c, depth + 1)

    walk(layout, 0)
    return menu, entries


def print_menu(bus, item, opened):
    for _, depth, label, visible in menu_of(bus, item, opened)[1]:
        print("%s%s\t%s" % ("  " * (depth - 1), label, visible))


def click(bus, item, wanted):
    menu, entries = menu_of(bus, item, True)
    for node_id, _, label, _ in entries:
        if label == wanted:
            menu.Event(node_id, "clicked", dbus.Int32(0), dbus.UInt32(0), dbus_interface=MENU)
            return
    raise SystemExit("no item " + wanted)


def main():
    bus = dbus.SessionBus()
    what = sys.argv[1]
    if what == "host-ready":
        w = bus.get_object(WATCHER, "/StatusNotifierWatcher")
        ok = w.Get(WATCHER, "IsStatusNotifierHostRegistered", dbus_interface=dbus.PROPERTIES_IFACE)
        sys.exit(0 if ok else 1)
    item = ours(bus)
    if what == "activate":
        item.Activate(0, 0, dbus_interface=ITEM)
    elif what == "click":
        click(bus, item, sys.argv[2])
    elif what in ("menu", "open-menu"):
        print_menu(bus, item, what == "open-menu")


if __name__ == "__main__":
    main()
