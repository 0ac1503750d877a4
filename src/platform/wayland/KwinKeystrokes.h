#pragma once

#include "platform/Keystrokes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct org_kde_kwin_fake_input;
struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace snipvault::wayland {

class WaylandConnection;

// The paste keys through KWin's fake input (org_kde_kwin_fake_input), which KWin offers only to
// a program whose desktop file lists it in X-KDE-Wayland-Interfaces. The focused window is the
// active one of KWin's window list (org_kde_plasma_window_management, granted the same way), and
// ours while one of our windows has the toolkit's focus.
//
// KWin merges these keys into the seat's one keyboard state, and tells nobody which keys the user
// still holds: Ctrl and Shift are let go of first, so the window sees exactly the paste keys.
class KwinKeystrokes : public Keystrokes {
  public:
    // Nothing when the compositor does not offer the fake input to us.
    static std::unique_ptr<KwinKeystrokes> open();
    ~KwinKeystrokes() override;

    std::string way() const override { return "kwin-fake-input"; }
    std::optional<FocusedWindow> focused() override;
    Sent send(PasteKeys keys, const FocusedWindow& to) override;

    struct Window {
        std::string appId;
        bool activated = false;
    };
    // Kept up to date by the compositor's events.
    std::map<org_kde_plasma_window*, Window> windows;
    org_kde_plasma_window_management* windowManagement = nullptr;

  private:
    KwinKeystrokes() = default;
    void key(std::uint32_t code, bool pressed);

    std::unique_ptr<WaylandConnection> m_wl;
    org_kde_kwin_fake_input* m_input = nullptr;
};

} // namespace snipvault::wayland
