/*
 * Feeds choosePorts the facts a session offers at start and compares the described choice of
 * clipboard, keys and paste with the exact line to be logged. The table shows the precedence by
 * pairs of similar rows: a portal wins over sway's IPC, but with Plasma at 5 the keys go to
 * kglobalaccel, and at 6 to the portal.
 */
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

// What each desktop offers at start, and the line the program must log for it.
const Case kCases[] = {
    {"sway 1.7",
     {true, "wlr-data-control", false, false, 0},
     "clipboard: wlr-data-control; keys: xwayland grabs and --hotkey bindings; paste: none"},
    {"sway 1.7 with its IPC socket and a virtual keyboard",
     {true, "wlr-data-control", false, false, 0, true, false, true},
     "clipboard: wlr-data-control; keys: xwayland grabs and sway bindings; paste: "
     "virtual-keyboard"},
    {"GNOME 43 with its custom shortcuts",
     {true, "", false, false, 0, false, true},
     "clipboard: xwayland; keys: xwayland grabs and GNOME custom shortcuts; paste: none"},
    {"a portal goes before sway's IPC",
     {true, "wlr-data-control", true, false, 0, true, false},
     "clipboard: wlr-data-control; keys: portal; paste: none"},
    {"Plasma 5.27: its portal binds nothing",
     {true, "wlr-data-control", true, true, 5},
     "clipboard: wlr-data-control; keys: kglobalaccel; paste: none"},
    {"Plasma 5.27 with the fake input its desktop file asks for",
     {true, "wlr-data-control", true, true, 5, false, false, false, true},
     "clipboard: wlr-data-control; keys: kglobalaccel; paste: kwin-fake-input"},
    {"Plasma 6",
     {true, "ext-data-control", true, true, 6},
     "clipboard: ext-data-control; keys: portal; paste: none"},
    {"GNOME 43",
     {true, "", false, false, 0},
     "clipboard: xwayland; keys: xwayland grabs and --hotkey bindings; paste: none"},
    {"GNOME 48", {true, "", true, false, 0}, "clipboard: xwayland; keys: portal; paste: none"},
    {"Hyprland",
     {true, "wlr-data-control", true, false, 0},
     "clipboard: wlr-data-control; keys: portal; paste: none"},
    {"KGlobalAccel outside Plasma",
     {true, "", false, true, 0},
     "clipboard: xwayland; keys: kglobalaccel; paste: none"},
};

TEST(PortChoiceTest, EachDesktopGetsItsPaths) {
    // The desktop's description is used only to name the failing row; the choice rests on the
    // facts alone.
    for (const Case& c : kCases)
        EXPECT_EQ(describe(choosePorts(c.facts)), c.line) << c.desktop;
}

TEST(PortChoiceTest, X11SessionKeepsX11WhateverRuns) {
    // Every other fact speaks for a Wayland path here, yet the leading false must outweigh them
    // all, for paste too.
    const PortChoice c = choosePorts({false, "wlr-data-control", true, true, 6});
    EXPECT_EQ(c.clipboard, ClipboardPath::X11);
    EXPECT_EQ(c.keys, KeysPath::X11Grabs);
    EXPECT_EQ(describe(c), "clipboard: x11; keys: x11; paste: xtest");
}

} // namespace
} // namespace snipvault::session
