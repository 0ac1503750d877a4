#pragma once

#include "platform/x11/XcbConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace snipvault::x11 {

struct SelectionAtoms {
    xcb_atom_t clipboard, targets, timestamp, multiple, utf8, string, text, incr;
    xcb_atom_t plainUtf8, plain; // text/plain;charset=utf-8 and text/plain
};

// Our side of the clipboard while we own it: answers other clients' requests for the text in
// one piece, or in chunks (INCR) when it is large, as UTF8_STRING, STRING (Latin-1), TEXT and
// the text/plain types (UTF-8). Everything runs from the event loop.
class XcbSelectionOwner {
  public:
    XcbSelectionOwner(XcbConnection& x, const SelectionAtoms& atoms);

    // Takes the selection with this text; false when the server did not make us the owner.
    bool own(const std::u16string& text, xcb_timestamp_t time);
    // Gives the selection up (no owner: the clipboard is empty); false when someone else holds
    // it afterwards.
    bool release(xcb_timestamp_t time);
    bool owns() const { return m_owned; }
    // The text we hold, shared so that reading it back copies nothing; never null.
    const std::shared_ptr<const std::u16string>& text() const { return m_text; }

    // Handles the events meant for an owner; true when the event was one of them.
    bool handle(const xcb_generic_event_t& e);

  private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        std::shared_ptr<const std::string> data;
        std::size_t offset;
        Deadline expires;
    };

    void answer(const xcb_selection_request_event_t& r);
    bool serve(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    void putData(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                 std::shared_ptr<const std::string> data);
    void notify(const xcb_selection_request_event_t& r, xcb_atom_t property);
    void continueTransfer(const xcb_property_notify_event_t& e);
    void dropExpired();
    void stopWatching(xcb_window_t requestor);

    XcbConnection& m_x;
    SelectionAtoms m_a;
    bool m_owned = false;
    xcb_timestamp_t m_time = 0;
    std::shared_ptr<const std::u16string> m_text;
    std::shared_ptr<const std::string> m_utf8, m_latin1;
    std::vector<Transfer> m_transfers;
    std::size_t m_chunk;
};

} // namespace snipvault::x11
