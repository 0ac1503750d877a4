#pragma once

#include <string>

namespace snipvault::session {

// What a desktop session offers the clipboard and the global keys, as found at start.
struct SessionFacts {
    bool wayland = false;         // WAYLAND_DISPLAY is set
    std::string dataControl;      // "ext-data-control", "wlr-data-control", or empty
    bool portalShortcuts = false; // the GlobalShortcuts portal answers
    bool kglobalaccel = false;    // KDE's global shortcut service runs
    int plasmaVersion = 0;        // KDE_SESSION_VERSION; 0 outside Plasma
    bool swayIpc = false;         // $SWAYSOCK answers sway's IPC
    bool gnomeShortcuts = false;  // GNOME's custom shortcut list can be written
    bool virtualKeyboard = false; // the compositor lets the program make a keyboard of its own
    bool fakeInput = false;       // KWin lets the program use its fake input
};

enum class ClipboardPath { X11, ExtDataControl, WlrDataControl };
// Where neither the portal nor KGlobalAccel serves, keys are bound in sway or in GNOME's
// custom shortcuts to our command line, else the user is told the lines to add.
enum class KeysPath {
    X11Grabs,
    X11GrabsWithBindings,
    SwayBindings,
    GnomeShortcuts,
    KGlobalAccel,
    Portal
};
// How "Paste after hotkey" types: XTest on X11, a virtual keyboard on wlroots compositors, KWin's
// fake input; none where the session offers no way.
enum class PastePath { XTest, VirtualKeyboard, FakeInput, None };

struct PortChoice {
    ClipboardPath clipboard = ClipboardPath::X11;
    KeysPath keys = KeysPath::X11Grabs;
    PastePath paste = PastePath::XTest;
};

PortChoice choosePorts(const SessionFacts& facts);
// The one line logged at start, e.g. "clipboard: wlr-data-control; keys: kglobalaccel;
// paste: none".
std::string describe(const PortChoice& choice);

} // namespace snipvault::session
