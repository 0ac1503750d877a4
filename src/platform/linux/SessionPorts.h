#pragma once

#include "platform/Clipboard.h"
#include "platform/Hotkeys.h"
#include "platform/Keystrokes.h"
#include "platform/linux/KeyCommand.h"
#include "platform/linux/PortChoice.h"
#include "platform/linux/SwayIpc.h"

#include <QSocketNotifier>

#include <memory>
#include <optional>

namespace snipvault {
class SettingsBackend;
}

namespace snipvault::x11 {
class XcbClipboard;
}

namespace snipvault::session {

class BindingHotkeys;
class GnomeShortcuts;
class SwayBindings;

// The clipboard, hotkey and keystroke ports for the session at hand. On X11 they are the X11 ones.
// On a Wayland session each port takes the native path the compositor and the desktop offer (data
// control; the portal or KGlobalAccel) and falls back to XWayland; the choice is made once and
// logged in one line on standard error.
class SessionPorts {
  public:
    SessionPorts();
    ~SessionPorts();

    Clipboard& clipboard() { return *m_clipboard; }
    // While this descriptor is readable (a signal waits for the event loop), the X11 clipboard
    // waits on no owner.
    void interruptWaitsWith(int fd);
    void makeHotkeys();
    Hotkeys& hotkeys() { return *m_keys; }
    // After makeHotkeys(), which chose it.
    Keystrokes& keystrokes() { return *m_keystrokes; }
    // Once the program runs: where keys must be bound by the user, the first start says how.
    void started(SettingsBackend& settings);

  private:
    std::optional<SwayIpc> probeKeyServices(const Environment& env);
    void makeKeys(std::optional<SwayIpc> sway, const Environment& env);
    void makeKeystrokes();
    void askForGnomeShortcuts(SettingsBackend& settings);
    void tellBindingHint(SettingsBackend& settings);
    void watchSwayReloads();

    SessionFacts m_facts;
    PortChoice m_choice;
    std::unique_ptr<Clipboard> m_clipboard;
    x11::XcbClipboard* m_xcbClipboard = nullptr;
    std::shared_ptr<void> m_keysOwner;
    Hotkeys* m_keys = nullptr;
    std::unique_ptr<BindingHotkeys> m_binding;
    // Each goes before what it wraps.
    std::unique_ptr<SwayBindings> m_sway;
    std::optional<SwayIpc> m_swayEvents;
    std::unique_ptr<QSocketNotifier> m_swayNotifier;
    std::unique_ptr<GnomeShortcuts> m_gnome;
    std::unique_ptr<Keystrokes> m_keystrokes;
    // KWin runs the session but keeps its fake input from us.
    bool m_onKwin = false;
};

} // namespace snipvault::session
