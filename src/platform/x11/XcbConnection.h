#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace snipvault::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using XcbEvent = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

using Deadline = std::chrono::steady_clock::time_point;

// A connection of our own to the X server, beside Qt's, so that waiting for another client
// (a clipboard owner) can be bounded and never disturbs Qt's event handling. Events that no
// wait is looking for go to onEvent, from the Qt event loop or from inside a wait.
class XcbConnection {
  public:
    XcbConnection();
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool ok() const;
    xcb_connection_t* raw() const { return m_c; }
    xcb_window_t root() const { return m_root; }
    // An unmapped input-only window of ours that reports its property changes.
    xcb_window_t window() const { return m_window; }

    std::vector<xcb_atom_t> intern(const std::vector<const char*>& names);
    // Names of atoms, asked for in one batch and remembered (a bounded number of them); a name
    // the server has not given by the deadline is empty.
    std::vector<std::string> atomNames(const std::vector<xcb_atom_t>& atoms, Deadline deadline);

    // Waits for the first event that matches, handing every other event to onEvent; nullptr
    // when the deadline passes first, the connection broke or the interrupt was raised.
    XcbEvent waitFor(const std::function<bool(const xcb_generic_event_t&)>& match,
                     Deadline deadline);
    // Hands events to onEvent until done() holds; false when the deadline passed first, the
    // connection broke or the interrupt was raised.
    bool waitUntil(const std::function<bool()>& done, Deadline deadline);
    // A descriptor that ends every wait while it is readable: a signal waiting for the event
    // loop, whose handling must not wait on another client.
    void setInterrupt(int fd) { m_interrupt = fd; }
    // Handles every event already received; call after any request that read from the server,
    // since the socket may then be drained while events wait in the queue.
    void dispatchPending();
    void flush() { xcb_flush(m_c); }

    std::function<void(const xcb_generic_event_t&)> onEvent;

  private:
    void handle(const xcb_generic_event_t& e);
    // Sleeps until the server sends something, the deadline passes or the interrupt is raised;
    // false for the last two.
    bool sleepUntil(Deadline deadline);
    void remember(xcb_atom_t atom, std::string name);

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unordered_map<xcb_atom_t, std::string> m_names;
    bool m_dispatching = false;
    int m_interrupt = -1;
};

inline int eventType(const xcb_generic_event_t& e) {
    return e.response_type & 0x7f;
}

} // namespace snipvault::x11
