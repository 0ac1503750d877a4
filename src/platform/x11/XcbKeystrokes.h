#pragma once

#include "platform/Keystrokes.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace snipvault::x11 {

// Keys typed for the user through the XTest extension, on a connection of its own. The focused
// window is the top-level window (the one with WM_CLASS) that holds the input focus; it is ours
// when its _NET_WM_PID is this process.
class XcbKeystrokes : public Keystrokes {
  public:
    XcbKeystrokes();
    ~XcbKeystrokes() override;
    XcbKeystrokes(const XcbKeystrokes&) = delete;
    XcbKeystrokes& operator=(const XcbKeystrokes&) = delete;

    std::string way() const override;
    std::u16string whyNot() const override;
    std::optional<FocusedWindow> focused() override;
    Sent send(PasteKeys keys, const FocusedWindow& to) override;

  private:
    bool allKeysUp();
    std::vector<std::uint8_t> keysDown();
    xcb_window_t clientOf(xcb_window_t w);
    std::optional<std::vector<char>> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type);
    // The keycode that types the keysym with no modifier, in the first group; a spare keycode
    // mapped to it when the layout has none (a Cyrillic or Greek layout has no V).
    std::optional<std::uint8_t> keycodeFor(std::uint32_t keysym);
    bool fake(std::uint8_t type, std::uint8_t keycode);
    void drain();

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    bool m_xtest = false;
    xcb_atom_t m_wmClass = 0, m_wmPid = 0;
};

} // namespace snipvault::x11
