#pragma once

#include "platform/x11/XcbConnection.h"

#include <cstdint>
#include <string>

namespace snipvault::x11 {

// One request for the clipboard in one target, answered into an unmapped window of its own.
// The answer is taken from the event loop as it comes (in one property or in INCR chunks), so
// nobody waits on the owner unless they choose to. A read that ends, however it ends, destroys
// its window: whatever a slow or endless owner still sends then goes nowhere, and the server
// frees what it held for us. Only an owner sending in chunks a text found too large is let
// finish, unread and within the same times, so that it is free to answer others.
class XcbSelectionReader {
  public:
    enum class State { Waiting, Done, TooLarge, Refused, TimedOut, Broken };
    // What to do with an answer longer than maxBytes: stop and call the read TooLarge, or keep
    // its first maxBytes as the whole answer (a list of targets, of which only the first few
    // hundred are ever looked at).
    enum class Overflow { TooLarge, Cut };

    struct Atoms {
        xcb_atom_t selection, property, incr;
    };

    XcbSelectionReader(XcbConnection& x, const Atoms& atoms, xcb_atom_t target,
                       std::size_t maxBytes, Overflow overflow);
    ~XcbSelectionReader();
    XcbSelectionReader(const XcbSelectionReader&) = delete;
    XcbSelectionReader& operator=(const XcbSelectionReader&) = delete;

    // Takes an event meant for this read; true when it was one (it is then used up).
    bool handle(const xcb_generic_event_t& e);
    // Ends a read whose owner let its time pass.
    void checkTime(Deadline now);

    State state() const { return m_state; }
    bool waiting() const { return m_state == State::Waiting; }
    // Ended, but still letting the owner send the rest of a too large answer.
    bool draining() const { return m_draining; }
    // When the read gives up unless the owner answers.
    Deadline deadline() const;
    // A number no other read of this process has, to tell reads apart after one was dropped.
    std::uint64_t serial() const { return m_serial; }
    const std::string& bytes() const { return m_bytes; }
    xcb_atom_t type() const { return m_type; }

  private:
    void answered(const xcb_selection_notify_event_t& n);
    void chunkArrived();
    enum class Chunk { More, Last, Overflow, Broken };
    // Appends the property's value and deletes it, which asks the owner for the next chunk.
    Chunk takeChunk();
    void finish(State s);
    void drainChunk();
    void destroyWindow();

    XcbConnection& m_x;
    Atoms m_a;
    std::size_t m_maxBytes;
    Overflow m_overflow;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    State m_state = State::Waiting;
    bool m_incr = false;
    bool m_draining = false;
    std::string m_bytes;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    Deadline m_nextBy, m_wholeBy;
    std::uint64_t m_serial;
};

} // namespace snipvault::x11
