/*
 * Opens a private X connection with one small window, and takes events from it in two ways. From
 * the Qt loop a socket notifier drains the queue through dispatchPending(); inside a call,
 * waitFor(), waitUntil() and atomNames() poll the queue themselves and sleep on the socket in
 * sleepUntil() between looks. Both ways hand events on through handle(), so onEvent can run in the
 * middle of a wait. Requests are flushed before a wait begins, as one still in the output buffer
 * would get no answer.
 */
#include "platform/x11/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcbext.h>

#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace snipvault::x11 {

XcbConnection::XcbConnection() {
    int screenNumber = 0;
    m_c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect gives an object even on failure, and the destructor must still release it;
    // m_window stays 0, which ok() tests.
    if (xcb_connection_has_error(m_c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) return;
    m_root = it.data->root;
    m_window = xcb_generate_id(m_c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, 0, m_window, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // The window may own selections (the clipboard, the clipboard manager's role): its process
    // is named, so a user can tell who holds them.
    const char name[] = "_NET_WM_PID";
    // The length leaves out the closing NUL: 11 characters of the array's 12.
    XcbReply<xcb_intern_atom_reply_t> pidAtom(
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr));
    if (pidAtom) {
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, pidAtom->atom, XCB_ATOM_CARDINAL,
                            32, 1, &pid);
    }
    xcb_flush(m_c);
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

XcbConnection::~XcbConnection() {
    // The notifier watches the descriptor that disconnecting closes, so it goes first.
    m_notifier.reset();
    if (m_c) xcb_disconnect(m_c);
}

bool XcbConnection::ok() const {
    return m_c && !xcb_connection_has_error(m_c) && m_window;
}

std::vector<xcb_atom_t> XcbConnection::intern(const std::vector<const char*>& names) {
    // All requests go out before the first reply is awaited, so a list costs about one round trip.
    // The result keeps the order and length of the names, with None for one that failed.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* n : names)
        cookies.push_back(xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(strlen(n)), n));
    std::vector<xcb_atom_t> atoms;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(m_c, cookies[i], nullptr));
        atoms.push_back(r ? r->atom : xcb_atom_t{XCB_ATOM_NONE});
        if (r) remember(r->atom, names[i]);
    }
    return atoms;
}

namespace {
// Owners may offer any number of targets of any names: the names kept are bounded.
constexpr std::size_t kRememberedNames = 4096;
} // namespace

void XcbConnection::remember(xcb_atom_t atom, std::string name) {
    // A full table is emptied whole; a lost name is just asked for again.
    if (m_names.size() >= kRememberedNames) m_names.clear();
    m_names[atom] = std::move(name);
}

std::vector<std::string> XcbConnection::atomNames(const std::vector<xcb_atom_t>& atoms,
                                                  Deadline deadline) {
    std::vector<std::pair<xcb_atom_t, unsigned>> asked;
    std::unordered_map<xcb_atom_t, std::string> found;
    // With B remembered, the list {A, B, A, None} asks for A alone: the emplace fails for the
    // second A.
    for (xcb_atom_t a : atoms)
        if (a != XCB_ATOM_NONE && !m_names.count(a) && found.emplace(a, std::string()).second)
            asked.push_back({a, xcb_get_atom_name(m_c, a).sequence});
    xcb_flush(m_c);
    std::size_t i = 0;
    for (; i < asked.size(); ++i) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        bool late = false;
        // The poll also ends with a null reply when the server answered with an error; the name
        // then stays empty.
        while (!xcb_poll_for_reply(m_c, asked[i].second, &reply, &error)) {
            // Reading events is what brings the replies in from the socket.
            if (XcbEvent e{xcb_poll_for_event(m_c)}) {
                handle(*e);
                continue;
            }
            if (xcb_connection_has_error(m_c) || !sleepUntil(deadline)) {
                late = true;
                break;
            }
        }
        if (late) break;
        if (auto* r = static_cast<xcb_get_atom_name_reply_t*>(reply))
            found[asked[i].first] =
                std::string(xcb_get_atom_name_name(r),
                            static_cast<std::size_t>(xcb_get_atom_name_name_length(r)));
        std::free(reply);
        std::free(error);
    }
    // Replies still due are given up, or xcb would keep them when they come. If the second of
    // three is late, the first is used and the last two are discarded.
    for (std::size_t j = i; j < asked.size(); ++j)
        xcb_discard_reply(m_c, asked[j].second);
    // Built before anything is remembered, since remember() may empty the table this reads from.
    std::vector<std::string> out;
    for (xcb_atom_t a : atoms) {
        auto known = m_names.find(a);
        out.push_back(known != m_names.end() ? known->second : found[a]);
    }
    for (std::size_t j = 0; j < i; ++j)
        remember(asked[j].first, found[asked[j].first]);
    return out;
}

bool XcbConnection::sleepUntil(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond left counts as passed. With 4.7 ms left the poll gets 4 + 1 =
    // 5 ms, and running out still returns true: the caller looks at the queue once more and the
    // next call returns false.
    if (left.count() <= 0) return false;
    pollfd p[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_interrupt, POLLIN, 0}};
    ::poll(p, m_interrupt >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
    return !(m_interrupt >= 0 && (p[1].revents & POLLIN));
}

XcbEvent XcbConnection::waitFor(const std::function<bool(const xcb_generic_event_t&)>& match,
                                Deadline deadline) {
    xcb_flush(m_c);
    for (;;) {
        while (XcbEvent e{xcb_poll_for_event(m_c)}) {
            // The matching event goes to the caller alone, and those behind it stay queued.
            if (match(*e)) return e;
            handle(*e);
        }
        if (xcb_connection_has_error(m_c) || !sleepUntil(deadline)) return nullptr;
    }
}

bool XcbConnection::waitUntil(const std::function<bool()>& done, Deadline deadline) {
    xcb_flush(m_c);
    for (;;) {
        while (XcbEvent e{xcb_poll_for_event(m_c)})
            handle(*e);
        // Tested once the queue is empty and before the deadline, so even a deadline already past
        // allows one full look.
        if (done()) return true;
        if (xcb_connection_has_error(m_c) || !sleepUntil(deadline)) return false;
    }
}

void XcbConnection::dispatchPending() {
    // A handler may call back into here; the outer loop then takes the remaining events, in order.
    if (m_dispatching) return;
    m_dispatching = true;
    while (XcbEvent e{xcb_poll_for_event(m_c)})
        handle(*e);
    m_dispatching = false;
    // A broken socket can stay readable, and the notifier would fire without end.
    if (xcb_connection_has_error(m_c) && m_notifier) m_notifier->setEnabled(false);
}

void XcbConnection::handle(const xcb_generic_event_t& e) {
    if (onEvent) onEvent(e);
}

} // namespace snipvault::x11
