#include "platform/linux/SessionPorts.h"

#include "platform/dbus/KGlobalAccelHotkeys.h"
#include "platform/dbus/PortalHotkeys.h"
#include "platform/linux/BindingHint.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandKeystrokes.h"
#include "platform/x11/ShiftedDigits.h"
#include "platform/x11/XcbClipboard.h"
#include "platform/x11/XcbHotkeys.h"
#include "platform/x11/XcbKeystrokes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace snipvault::session {
namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// "snipvault" when that name finds this program, else its full path.
std::string programName() {
    const QString self = QCoreApplication::applicationFilePath();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("snipvault"));
    if (!found.isEmpty() &&
        QFileInfo(found).canonicalFilePath() == QFileInfo(self).canonicalFilePath())
        return "snipvault";
    return self.toStdString();
}

// What KWin reports for Ctrl+Shift and a digit key, from the X keyboard map.
std::function<int(HotkeyKey)> shiftedDigits() {
    return [digits = x11::ShiftedDigits()](HotkeyKey key) { return digits.qtKeyFor(key); };
}

template <class T> std::pair<std::shared_ptr<void>, T*> own(std::unique_ptr<T> p) {
    T* raw = p.get();
    return {std::shared_ptr<void>(std::move(p)), raw};
}

// A session that gives the program no way to type: the option shows why it is disabled.
class NoKeystrokes : public Keystrokes {
  public:
    std::string way() const override { return {}; }
    std::u16string whyNot() const override {
        return u"This desktop gives Snipvault no way to type for you, so the text is only copied.";
    }
    std::optional<FocusedWindow> focused() override { return std::nullopt; }
    Sent send(PasteKeys, const FocusedWindow&) override { return Sent::Refused; }
};

} // namespace

SessionPorts::SessionPorts() {
    m_facts.wayland = envSet("WAYLAND_DISPLAY");
    if (m_facts.wayland) {
        if (auto wl = wayland::WaylandClipboard::open()) {
            m_facts.dataControl = wl->protocolName();
            m_clipboard = std::move(wl);
        }
    }
    if (!m_clipboard) {
        auto xcb = std::make_unique<x11::XcbClipboard>();
        m_xcbClipboard = xcb.get();
        m_clipboard = std::move(xcb);
    }
}

void SessionPorts::interruptWaitsWith(int fd) {
    if (m_xcbClipboard) m_xcbClipboard->setInterrupt(fd);
}

SessionPorts::~SessionPorts() = default;

void SessionPorts::makeHotkeys() {
    if (m_facts.wayland) {
        m_facts.portalShortcuts = dbus::PortalHotkeys::available();
        m_facts.kglobalaccel = dbus::KGlobalAccelHotkeys::available();
        if (const char* v = std::getenv("KDE_SESSION_VERSION"))
            m_facts.plasmaVersion = std::atoi(v);
        m_keystrokes = wayland::WaylandKeystrokes::open();
        m_facts.virtualKeyboard = m_keystrokes != nullptr;
    }
    m_choice = choosePorts(m_facts);
    switch (m_choice.keys) {
    case KeysPath::Portal: {
        auto [owner, keys] = own(std::make_unique<dbus::PortalHotkeys>());
        m_keysOwner = owner;
        m_keys = keys;
        break;
    }
    case KeysPath::KGlobalAccel: {
        auto [owner, keys] = own(std::make_unique<dbus::KGlobalAccelHotkeys>(shiftedDigits()));
        m_keysOwner = owner;
        m_keys = keys;
        break;
    }
    case KeysPath::X11Grabs:
    case KeysPath::X11GrabsWithBindings: {
        auto [owner, keys] = own(std::make_unique<x11::XcbHotkeys>());
        m_keysOwner = owner;
        m_keys = keys;
        if (m_choice.keys == KeysPath::X11GrabsWithBindings) {
            m_binding = std::make_unique<BindingHotkeys>(*keys);
            m_keys = m_binding.get();
        }
        break;
    }
    }
    if (m_choice.paste == PastePath::XTest) {
        auto xtest = std::make_unique<x11::XcbKeystrokes>();
        if (xtest->way().empty()) m_choice.paste = PastePath::None;
        m_keystrokes = std::move(xtest);
    } else if (m_choice.paste == PastePath::None) {
        m_keystrokes = std::make_unique<NoKeystrokes>();
    }
    std::fprintf(stderr, "snipvault: %s\n", describe(m_choice).c_str());
}

void SessionPorts::started(SettingsBackend& settings) {
    if (!m_binding) return;
    using Desktop = BindingHotkeys::Desktop;
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    const Desktop desktop = envSet("SWAYSOCK")                         ? Desktop::Sway
                            : current && std::strstr(current, "GNOME") ? Desktop::Gnome
                                                                       : Desktop::Other;
    m_binding->tellOnce(settings, programName(), desktop);
}

} // namespace snipvault::session
