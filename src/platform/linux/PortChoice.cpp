/*
 * Maps the facts found about a session to one path each for clipboard, keys and paste, and words
 * the result for the log. choosePorts tests the facts in order of preference and the first match
 * wins; describe only reads the finished choice. Both depend on nothing but their argument.
 */
#include "platform/linux/PortChoice.h"

namespace snipvault::session {

PortChoice choosePorts(const SessionFacts& f) {
    // The defaults are the X11 paths, so a session without Wayland returns them untouched. On
    // Wayland the clipboard keeps its X11 default when dataControl names neither protocol.
    PortChoice c;
    if (!f.wayland) return c;
    // XWayland's XTest reaches X11 windows only, never the native one the user types in.
    c.paste = f.virtualKeyboard ? PastePath::VirtualKeyboard
              : f.fakeInput     ? PastePath::FakeInput
                                : PastePath::None;
    if (f.dataControl == "ext-data-control")
        c.clipboard = ClipboardPath::ExtDataControl;
    else if (f.dataControl == "wlr-data-control")
        c.clipboard = ClipboardPath::WlrDataControl;
    // Plasma 5's portal answers BindShortcuts with nothing and never reports a press; its
    // KGlobalAccel works.
    const bool portalBindsNothing = f.plasmaVersion > 0 && f.plasmaVersion < 6 && f.kglobalaccel;
    // With both services present, plasmaVersion 5 takes KGlobalAccel and 6 takes the portal.
    // Version 5 without KGlobalAccel still takes the portal, as nothing better is known there.
    if (f.portalShortcuts && !portalBindsNothing)
        c.keys = KeysPath::Portal;
    else if (f.kglobalaccel)
        c.keys = KeysPath::KGlobalAccel;
    else if (f.swayIpc)
        c.keys = KeysPath::SwayBindings;
    else if (f.gnomeShortcuts)
        c.keys = KeysPath::GnomeShortcuts;
    else
        c.keys = KeysPath::X11GrabsWithBindings;
    return c;
}

std::string describe(const PortChoice& c) {
    std::string line = "clipboard: ";
    switch (c.clipboard) {
    case ClipboardPath::ExtDataControl:
        line += "ext-data-control";
        break;
    case ClipboardPath::WlrDataControl:
        line += "wlr-data-control";
        break;
    // The keys tell the two apart because choosePorts never leaves X11Grabs on a Wayland session:
    // its last resort there is X11GrabsWithBindings.
    case ClipboardPath::X11:
        line += c.keys == KeysPath::X11Grabs ? "x11" : "xwayland"; // X11 grabs: an X11 session
        break;
    }
    line += "; keys: ";
    switch (c.keys) {
    case KeysPath::Portal:
        line += "portal";
        break;
    case KeysPath::KGlobalAccel:
        line += "kglobalaccel";
        break;
    case KeysPath::SwayBindings:
        line += "xwayland grabs and sway bindings";
        break;
    case KeysPath::GnomeShortcuts:
        line += "xwayland grabs and GNOME custom shortcuts";
        break;
    case KeysPath::X11GrabsWithBindings:
        line += "xwayland grabs and --hotkey bindings";
        break;
    case KeysPath::X11Grabs:
        line += "x11";
        break;
    }
    line += "; paste: ";
    switch (c.paste) {
    case PastePath::XTest:
        line += "xtest";
        break;
    case PastePath::VirtualKeyboard:
        line += "virtual-keyboard";
        break;
    case PastePath::FakeInput:
        line += "kwin-fake-input";
        break;
    // Also reached on X11, when makeHotkeys finds that XTest offers no way to type and changes the
    // choice.
    case PastePath::None:
        line += "none";
        break;
    }
    return line;
}

} // namespace snipvault::session
