#pragma once

#include "platform/Keystrokes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct zwp_virtual_keyboard_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace snipvault::wayland {

class WaylandConnection;

// The paste keys through a virtual keyboard of our own (zwp_virtual_keyboard_manager_v1, sway
// and other wlroots compositors), with a US keymap of ours, so the layout the user types with
// does not matter. The keyboard is a device of its own: the keys the user still holds on theirs
// are not merged into it. The focused window is the activated
// toplevel the compositor lists (wlr foreign toplevel management), when it lists them, and ours
// while one of our windows has the toolkit's focus.
class WaylandKeystrokes : public Keystrokes {
  public:
    // Nothing when the compositor offers no virtual keyboard.
    static std::unique_ptr<WaylandKeystrokes> open();
    ~WaylandKeystrokes() override;

    std::string way() const override { return "virtual-keyboard"; }
    std::optional<FocusedWindow> focused() override;
    Sent send(PasteKeys keys, const FocusedWindow& to) override;

    // The seat's devices as the compositor tells them (wl_seat capabilities).
    void seatCapabilities(std::uint32_t caps);

    struct Toplevel {
        std::string appId, pendingAppId;
        bool activated = false, pendingActivated = false;
    };

  private:
    WaylandKeystrokes() = default;
    bool makeKeyboard();

    std::unique_ptr<WaylandConnection> m_wl;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_toplevels = nullptr;

  public:
    // Kept up to date by the compositor's events.
    std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> toplevels;
};

} // namespace snipvault::wayland
