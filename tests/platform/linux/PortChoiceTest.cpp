#include "platform/linux/PortChoice.h"

#include <gtest/gtest.h>

namespace snipvault::session {
namespace {

struct Case {
    const char* desktop;
    // Filled by position, and rows that stop early leave the later facts at their defaults. A fact
    // inserted in the middle would shift the meaning of every row.
    SessionFacts facts;
    const char* line;
};

SessionFacts facts(const char* data, bool portal, bool kglobalaccel, int plasma, bool sway,
                   bool gnome, bool keyboard = false, bool fakeInput = false,
                   bool portalOfDesktop = false, bool onlyKdeElsewhere = false) {
    SessionFacts f;
    f.wayland = true;
    f.dataControl = data;
    f.portalShortcuts = portal;
    f.kglobalaccel = kglobalaccel;
    f.plasmaVersion = plasma;
    f.swayIpc = sway;
    f.gnomeShortcuts = gnome;
    f.virtualKeyboard = keyboard;
    f.fakeInput = fakeInput;
    f.portalOfDesktop = portalOfDesktop;
    f.portalOnlyKdeElsewhere = onlyKdeElsewhere;
    return f;
}

// What each desktop offers at start, and the line the program must log for it.
const Case kCases[] = {
    {"wlroots without sway's IPC", facts("wlr-data-control", false, false, 0, false, false),
     "clipboard: wlr-data-control; keys: xwayland grabs and --hotkey bindings; paste: none"},
    {"sway 1.7 with its IPC socket and a virtual keyboard",
     facts("wlr-data-control", false, false, 0, true, false, true),
     "clipboard: wlr-data-control; keys: sway bindings; paste: virtual-keyboard"},
    {"sway beside KDE's portal: the running desktop wins",
     facts("wlr-data-control", true, false, 0, true, false, true, false, false, true),
     "clipboard: wlr-data-control; keys: sway bindings (sway runs; the portal's keys would "
     "never arrive; also offered: the portal); paste: virtual-keyboard"},
    {"sway beside another desktop's portal", facts("wlr-data-control", true, false, 0, true, false),
     "clipboard: wlr-data-control; keys: sway bindings (sway runs; the portal is another "
     "desktop's; also offered: the portal); paste: none"},
    {"wlroots without sway's IPC, KDE's portal only: its keys never arrive",
     facts("wlr-data-control", true, false, 0, false, false, false, false, false, true),
     "clipboard: wlr-data-control; keys: xwayland grabs and --hotkey bindings (nothing else "
     "binds keys; the portal's keys would never arrive; also offered: the portal); paste: none"},
    {"GNOME 43 with its custom shortcuts", facts("", false, false, 0, false, true),
     "clipboard: xwayland; keys: xwayland grabs and GNOME custom shortcuts; paste: none"},
    {"GNOME 43 with KDE's portal installed",
     facts("", true, false, 0, false, true, false, false, false, true),
     "clipboard: xwayland; keys: xwayland grabs and GNOME custom shortcuts (GNOME runs; the "
     "portal's keys would never arrive; also offered: the portal); paste: none"},
    {"Plasma 5.27: its portal binds nothing",
     facts("wlr-data-control", true, true, 5, false, false, false, false, true),
     "clipboard: wlr-data-control; keys: kglobalaccel (KWin runs; the portal's keys would never "
     "arrive; also offered: the portal); paste: none"},
    {"Plasma 5.27 with the fake input its desktop file asks for",
     facts("wlr-data-control", false, true, 5, false, false, false, true),
     "clipboard: wlr-data-control; keys: kglobalaccel; paste: kwin-fake-input"},
    {"Plasma 6: KWin's own service",
     facts("ext-data-control", true, true, 6, false, false, false, false, true),
     "clipboard: ext-data-control; keys: kglobalaccel (KWin runs; also offered: the portal); "
     "paste: none"},
    {"GNOME 43 without its shortcut list", facts("", false, false, 0, false, false),
     "clipboard: xwayland; keys: xwayland grabs and --hotkey bindings; paste: none"},
    {"GNOME 48: its own portal binds keys",
     facts("", true, false, 0, false, true, false, false, true),
     "clipboard: xwayland; keys: portal (the desktop's own portal binds keys; also offered: "
     "GNOME custom shortcuts); paste: none"},
    {"Hyprland and its own portal",
     facts("wlr-data-control", true, false, 0, false, false, false, false, true),
     "clipboard: wlr-data-control; keys: portal; paste: none"},
    {"a compositor with nothing native and another desktop's portal",
     facts("wlr-data-control", true, false, 0, false, false),
     "clipboard: wlr-data-control; keys: portal; paste: none"},
    {"KGlobalAccel outside Plasma", facts("", false, true, 0, false, false),
     "clipboard: xwayland; keys: kglobalaccel; paste: none"},
};

TEST(PortChoiceTest, EachDesktopGetsItsPaths) {
    // The desktop's description is used only to name the failing row; the choice rests on the
    // facts alone.
    for (const Case& c : kCases)
        EXPECT_EQ(describe(choosePorts(c.facts)), c.line) << c.desktop;
}

TEST(PortChoiceTest, X11SessionKeepsX11WhateverRuns) {
    SessionFacts f = facts("wlr-data-control", true, true, 6, true, false);
    f.wayland = false;
    const PortChoice c = choosePorts(f);
    EXPECT_EQ(c.clipboard, ClipboardPath::X11);
    EXPECT_EQ(c.keys, KeysPath::X11Grabs);
    EXPECT_EQ(describe(c), "clipboard: x11; keys: x11; paste: xtest");
}

// The back ends' files as installed: only GlobalShortcuts counts, UseIn is matched against
// each desktop XDG_CURRENT_DESKTOP names, case aside.
TEST(PortChoiceTest, PortalBackendsTellWhoseKeysTheyAre) {
    const PortalBackend kde{"kde.portal",
                            "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
                            "Interfaces=org.freedesktop.impl.portal.Access;org.freedesktop.impl."
                            "portal.GlobalShortcuts\nUseIn=KDE\n"};
    const PortalBackend gnome43{"gnome.portal",
                                "[portal]\r\nInterfaces=org.freedesktop.impl.portal.Access\r\n"
                                "UseIn=gnome\r\n"};
    const PortalBackend gnome48{"gnome.portal", "[portal]\nInterfaces=org.freedesktop.impl.portal."
                                                "GlobalShortcuts;\nUseIn=gnome\n"};
    struct Backends {
        const char* what;
        std::vector<PortalBackend> files;
        const char* desktop;
        bool ofDesktop, onlyKdeElsewhere;
    } cases[] = {
        {"sway with KDE's", {kde, gnome43}, "sway", false, true},
        {"no desktop named", {kde}, "", false, true},
        {"Plasma", {kde}, "KDE", true, false},
        {"GNOME 43 with KDE's", {gnome43, kde}, "ubuntu:GNOME", false, true},
        {"GNOME 48 with KDE's", {kde, gnome48}, "ubuntu:GNOME", true, false},
        {"none installed", {}, "sway", false, false},
    };
    for (const Backends& c : cases) {
        SessionFacts f;
        readPortalBackends(f, c.files, c.desktop);
        EXPECT_EQ(f.portalOfDesktop, c.ofDesktop) << c.what;
        EXPECT_EQ(f.portalOnlyKdeElsewhere, c.onlyKdeElsewhere) << c.what;
    }
}

} // namespace
} // namespace snipvault::session
