#include "platform/linux/PortChoice.h"

#include <algorithm>
#include <cctype>

namespace snipvault::session {
namespace {

// The reason, where the desktop offered more than the path taken.
std::string whyKeys(const SessionFacts& f, KeysPath keys, bool portalBindsNothing) {
    std::string others;
    auto offered = [&](bool on, KeysPath path, const char* name) {
        if (on && keys != path) others += std::string(others.empty() ? "" : ", ") + name;
    };
    offered(f.swayIpc, KeysPath::SwayBindings, "sway's IPC");
    offered(f.kglobalaccel, KeysPath::KGlobalAccel, "kglobalaccel");
    offered(f.portalShortcuts, KeysPath::Portal, "the portal");
    offered(f.gnomeShortcuts, KeysPath::GnomeShortcuts, "GNOME custom shortcuts");
    if (others.empty()) return {};
    std::string why;
    switch (keys) {
    case KeysPath::SwayBindings:
        why = "sway runs";
        break;
    case KeysPath::KGlobalAccel:
        why = "KWin runs";
        break;
    case KeysPath::Portal:
        why = f.portalOfDesktop ? "the desktop's own portal binds keys" : "nothing native";
        break;
    case KeysPath::GnomeShortcuts:
        why = "GNOME runs";
        break;
    default:
        why = "nothing else binds keys";
        break;
    }
    if (f.portalShortcuts && keys != KeysPath::Portal)
        why += portalBindsNothing  ? "; the portal's keys would never arrive"
               : f.portalOfDesktop ? ""
                                   : "; the portal is another desktop's";
    return why + "; also offered: " + others;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= s.size()) {
        const std::size_t to = std::min(s.find(by, from), s.size());
        if (to > from) out.push_back(s.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

std::string lower(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The value of KEY= in the file's [portal] group, trimmed of a line end.
std::string entry(const std::string& text, const std::string& key) {
    bool inPortal = false;
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inPortal = line == "[portal]";
        if (inPortal && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

} // namespace

void readPortalBackends(SessionFacts& facts, const std::vector<PortalBackend>& backends,
                        const std::string& currentDesktop) {
    std::vector<std::string> desktops = split(lower(currentDesktop), ':');
    bool kde = false, other = false;
    for (const PortalBackend& b : backends) {
        const std::vector<std::string> interfaces = split(entry(b.text, "Interfaces"), ';');
        if (std::find(interfaces.begin(), interfaces.end(),
                      "org.freedesktop.impl.portal.GlobalShortcuts") == interfaces.end())
            continue;
        for (const std::string& use : split(lower(entry(b.text, "UseIn")), ';'))
            if (std::find(desktops.begin(), desktops.end(), use) != desktops.end())
                facts.portalOfDesktop = true;
        (b.name == "kde.portal" ? kde : other) = true;
    }
    facts.portalOnlyKdeElsewhere = kde && !other && !facts.portalOfDesktop;
}

PortChoice choosePorts(const SessionFacts& f) {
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
    // KGlobalAccel works. KDE's back end on another desktop binds through a KGlobalAccel that
    // no compositor feeds.
    const bool portalBindsNothing = (f.plasmaVersion > 0 && f.plasmaVersion < 6) ||
                                    (f.portalOnlyKdeElsewhere && !f.portalOfDesktop);
    const bool portalUsable = f.portalShortcuts && !portalBindsNothing;
    if (f.swayIpc)
        c.keys = KeysPath::SwayBindings;
    else if (f.kglobalaccel)
        c.keys = KeysPath::KGlobalAccel;
    else if (portalUsable && f.portalOfDesktop)
        c.keys = KeysPath::Portal;
    else if (f.gnomeShortcuts)
        c.keys = KeysPath::GnomeShortcuts;
    else if (portalUsable)
        c.keys = KeysPath::Portal;
    else
        c.keys = KeysPath::X11GrabsWithBindings;
    c.keysWhy = whyKeys(f, c.keys, portalBindsNothing);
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
        line += "sway bindings";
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
    if (!c.keysWhy.empty()) line += " (" + c.keysWhy + ")";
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
    case PastePath::None:
        line += "none";
        break;
    }
    return line;
}

} // namespace snipvault::session
