#pragma once

#include "platform/x11/XcbConnection.h"

#include <functional>

namespace snipvault::x11 {

// The session's clipboard manager role (the CLIPBOARD_MANAGER selection): a program that ends
// while it owns the clipboard asks the manager to save its text (SAVE_TARGETS), and the manager
// then holds the text itself. The role is taken only while nobody holds it, and given back
// when this object goes.
class XcbClipboardManager {
  public:
    struct Atoms {
        xcb_atom_t manager, saveTargets, targets, timestamp, managerMessage, null;
    };
    // A program's request to save the clipboard, answered once by finish().
    struct SaveRequest {
        xcb_window_t requestor;
        xcb_atom_t property; // where the answer is told; never None
        xcb_timestamp_t time;
    };

    XcbClipboardManager(XcbConnection& x, const Atoms& atoms);
    ~XcbClipboardManager();
    XcbClipboardManager(const XcbClipboardManager&) = delete;
    XcbClipboardManager& operator=(const XcbClipboardManager&) = delete;

    // Takes the role at that server time, unless another client holds it.
    void claim(xcb_timestamp_t time);
    bool holds() const { return m_held; }
    // Handles the requests and notices meant for the role; true when the event was one.
    bool handle(const xcb_generic_event_t& e);
    // Tells the requestor whether its clipboard was saved.
    void finish(const SaveRequest& r, bool saved);

    std::function<void(const SaveRequest&)> onSave;

  private:
    void answer(const xcb_selection_request_event_t& r);

    XcbConnection& m_x;
    Atoms m_a;
    bool m_held = false;
    xcb_timestamp_t m_time = 0;
};

} // namespace snipvault::x11
