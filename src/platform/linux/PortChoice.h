#pragma once

#include <string>
#include <vector>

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
    // Where the portal answers: a back end meant for the running desktop declares
    // GlobalShortcuts; or only KDE's does, outside KDE (its keys come through KGlobalAccel,
    // which only KWin feeds, so it accepts keys that never arrive).
    bool portalOfDesktop = false;
    bool portalOnlyKdeElsewhere = false;
};

enum class ClipboardPath { X11, ExtDataControl, WlrDataControl };
// The desktop that runs picks the keys: sway binds through its IPC, KWin through KGlobalAccel,
// GNOME through its own portal back end or its custom shortcuts; another desktop's portal is
// taken only where nothing native exists. Else the user is told the lines to add.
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
    // Why the key path won, where another was offered too; empty otherwise.
    std::string keysWhy;
};

// A portal back end's file, by its name ("kde.portal") and its text.
struct PortalBackend {
    std::string name;
    std::string text;
};
// Which back ends declare GlobalShortcuts, and for which desktops (their UseIn against the
// colon-separated XDG_CURRENT_DESKTOP, as the portal itself matches them).
void readPortalBackends(SessionFacts& facts, const std::vector<PortalBackend>& backends,
                        const std::string& currentDesktop);

PortChoice choosePorts(const SessionFacts& facts);
// The one line logged at start, e.g. "clipboard: wlr-data-control; keys: kglobalaccel;
// paste: none", the reason in brackets after the keys where several paths were offered.
std::string describe(const PortChoice& choice);

} // namespace snipvault::session
