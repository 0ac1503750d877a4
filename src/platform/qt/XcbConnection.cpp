/*
 * Runs a separate X connection with one unmapped window that receives property and selection
 * events. Events leave by two routes: the socket notifier calls dispatchPending from the event
 * loop, and waitFor blocks for one event and passes the others to the same handler. While a reply
 * is read, xcb may queue events without the socket becoming readable again, so callers run
 * dispatchPending after round trips.
 */
#include "platform/qt/XcbConnection.h"

#include <QSocketNotifier>

#include <poll.h>

#include <cstring>

namespace snipvault::qt {

XcbConnection::XcbConnection() {
    int screenNumber = 0;
    m_c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and the destructor still has to disconnect
    // it.
    if (xcb_connection_has_error(m_c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) return;
    m_root = it.data->root;
    m_window = xcb_generate_id(m_c);
    // INCR chunks and server times are announced by property notices; without this mask those
    // waits would time out.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, 0, m_window, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_c);
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

XcbConnection::~XcbConnection() {
    // The notifier goes first, since disconnecting closes the descriptor it watches.
    m_notifier.reset();
    if (m_c) xcb_disconnect(m_c);
}

bool XcbConnection::ok() const {
    return m_c && !xcb_connection_has_error(m_c) && m_window;
}

std::vector<xcb_atom_t> XcbConnection::intern(const std::vector<const char*>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // All requests go out before the first reply is awaited, so 14 names cost about one round
    // trip, not 14.
    for (const char* n : names)
        cookies.push_back(xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(strlen(n)), n));
    std::vector<xcb_atom_t> atoms;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(m_c, cookies[i], nullptr));
        atoms.push_back(r ? r->atom : xcb_atom_t{XCB_ATOM_NONE});
        if (r) m_names[r->atom] = names[i];
    }
    return atoms;
}

std::vector<std::string> XcbConnection::atomNames(const std::vector<xcb_atom_t>& atoms) {
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (xcb_atom_t a : atoms)
        if (a != XCB_ATOM_NONE && !m_names.count(a))
            asked.push_back({a, xcb_get_atom_name(m_c, a)});
    for (auto& [atom, cookie] : asked) {
        XcbReply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(m_c, cookie, nullptr));
        // A failed lookup is stored as an empty name, so it is not asked again.
        m_names[atom] =
            r ? std::string(xcb_get_atom_name_name(r.get()),
                            static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())))
              : std::string();
    }
    std::vector<std::string> out;
    for (xcb_atom_t a : atoms)
        out.push_back(a == XCB_ATOM_NONE ? std::string() : m_names[a]);
    return out;
}

XcbEvent XcbConnection::waitFor(const std::function<bool(const xcb_generic_event_t&)>& match,
                                Deadline deadline) {
    xcb_flush(m_c);
    for (;;) {
        // The queue is read before polling, as xcb may already hold the event; even a deadline in
        // the past still finds a queued one.
        while (XcbEvent e{xcb_poll_for_event(m_c)}) {
            if (match(*e)) return e;
            handle(*e);
        }
        if (xcb_connection_has_error(m_c)) return nullptr;
        // The cast drops fractions: 12.7 ms left becomes 12, and the 1 added below makes poll wait
        // up to 13 rather than wake early. Less than 1 ms counts as expired.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
}

void XcbConnection::dispatchPending() {
    // A handler that calls this again returns at once, and the outer loop takes the remaining
    // events.
    if (m_dispatching) return;
    m_dispatching = true;
    while (XcbEvent e{xcb_poll_for_event(m_c)})
        handle(*e);
    m_dispatching = false;
    // A broken socket stays readable, so an enabled notifier would keep firing.
    if (xcb_connection_has_error(m_c) && m_notifier) m_notifier->setEnabled(false);
}

void XcbConnection::handle(const xcb_generic_event_t& e) {
    if (onEvent) onEvent(e);
}

} // namespace snipvault::qt
