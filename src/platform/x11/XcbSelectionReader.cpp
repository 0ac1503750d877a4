/*
 * Asks the clipboard's owner for one target and gathers the answer from events, within a byte
 * limit and two deadlines. The constructor sends the request; handle passes the owner's notice to
 * answered, which either finishes with a one-piece answer or sets m_incr, after which new property
 * values go through chunkArrived. A request once sent ends in finish, which destroys the window
 * or, for chunks found too large, starts draining. No timer is set here, so the deadlines count
 * only when checkTime is called.
 */
#include "platform/x11/XcbSelectionReader.h"

#include <algorithm>
#include <cstring>

namespace snipvault::x11 {
namespace {

using Clock = std::chrono::steady_clock;
// The owner's first answer, and each INCR chunk after the one before, must come within this.
constexpr auto kAnswerTime = std::chrono::seconds(1);
// A whole answer, however it is sent, within this.
constexpr auto kWholeTime = std::chrono::seconds(5);

std::uint64_t g_serials = 0;

// The length to ask for, in the 32-bit units of the request: one unit beyond what fits tells
// that there is more.
std::uint32_t unitsFor(std::size_t bytes) {
    // For 10 bytes this asks for 10 / 4 + 2 = 4 units, or 16 bytes, so an answer slightly too long
    // shows as such. The cap keeps the length in bytes below 2^31, which still fits the int that
    // xcb reports it in.
    return static_cast<std::uint32_t>(std::min<std::size_t>(bytes / 4 + 2, 0x1fffffff));
}

} // namespace

XcbSelectionReader::XcbSelectionReader(XcbConnection& x, const Atoms& atoms, xcb_atom_t target,
                                       std::size_t maxBytes, Overflow overflow)
    : m_x(x), m_a(atoms), m_maxBytes(maxBytes), m_overflow(overflow), m_serial(++g_serials) {
    const Deadline now = Clock::now();
    m_nextBy = now + kAnswerTime;
    m_wholeBy = now + kWholeTime;
    xcb_connection_t* c = m_x.raw();
    m_window = xcb_generate_id(c);
    // xcb gives this id when the connection has failed. With no window set, handle and
    // destroyWindow do nothing.
    if (m_window == static_cast<xcb_window_t>(-1)) {
        m_window = XCB_WINDOW_NONE;
        m_state = State::Broken;
        return;
    }
    // Selected as the window is created, before the owner hears of it, so that no chunk can arrive
    // unnoticed.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, m_window, m_x.root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_convert_selection(c, m_window, m_a.selection, target, m_a.property, XCB_CURRENT_TIME);
    m_x.flush();
}

XcbSelectionReader::~XcbSelectionReader() {
    destroyWindow();
}

void XcbSelectionReader::destroyWindow() {
    m_draining = false;
    // Makes a second call harmless: the destructor also runs after finish has already destroyed
    // the window.
    if (m_window == XCB_WINDOW_NONE) return;
    xcb_destroy_window(m_x.raw(), m_window);
    m_x.flush();
    m_window = XCB_WINDOW_NONE;
}

Deadline XcbSelectionReader::deadline() const {
    return std::min(m_nextBy, m_wholeBy);
}

void XcbSelectionReader::checkTime(Deadline now) {
    if (waiting() && now >= deadline()) finish(State::TimedOut);
    // Reached with m_draining set only when an earlier finish began the drain; the state then
    // stays TooLarge.
    if (m_draining && now >= deadline()) destroyWindow();
}

bool XcbSelectionReader::handle(const xcb_generic_event_t& e) {
    if (m_window == XCB_WINDOW_NONE) return false;
    switch (eventType(e)) {
    case XCB_SELECTION_NOTIFY: {
        const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
        if (n.requestor != m_window) return false;
        // A further notice after INCR has begun is used up but ignored, since from then on only
        // property changes carry data.
        if (waiting() && !m_incr) answered(n);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        if (p.window != m_window) return false;
        // Our own deletions are reported here too and are swallowed. A new value seen before
        // m_incr is set is the answer itself or the INCR notice, which is read when the selection
        // notice comes.
        if (p.atom != m_a.property || p.state != XCB_PROPERTY_NEW_VALUE) return true;
        if (waiting() && m_incr) chunkArrived();
        if (m_draining) drainChunk();
        return true;
    }
    default:
        return false;
    }
}

void XcbSelectionReader::answered(const xcb_selection_notify_event_t& n) {
    if (n.property == XCB_ATOM_NONE) return finish(State::Refused);
    xcb_connection_t* c = m_x.raw();
    // Deleting the answer (an INCR notice included) is what asks the owner for the next chunk.
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 1, m_window, m_a.property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, unitsFor(m_maxBytes)),
                               nullptr));
    if (!r) return finish(State::Broken);
    if (r->type != m_a.incr) {
        m_type = r->type;
        const auto* p = static_cast<const char*>(xcb_get_property_value(r.get()));
        const std::size_t n = static_cast<std::size_t>(xcb_get_property_value_length(r.get()));
        // Both tests are needed because unitsFor rounds up. With a limit of 10, a 12-byte answer
        // arrives whole and fails on its size, while a 20-byte one gives 16 bytes with 4 left
        // over.
        const bool fits = n <= m_maxBytes && r->bytes_after == 0;
        if (!fits && m_overflow == Overflow::TooLarge) return finish(State::TooLarge);
        m_bytes.assign(p, std::min(n, m_maxBytes));
        return finish(State::Done);
    }
    // Set before the size check, because finish drains a too large answer only when it comes in
    // chunks.
    m_incr = true;
    // The notice holds a lower bound of the whole size.
    std::uint32_t atLeast = 0;
    // A notice in another form leaves the bound at 0, and the limit is then enforced chunk by
    // chunk.
    if (r->format == 32 && xcb_get_property_value_length(r.get()) >= 4)
        std::memcpy(&atLeast, xcb_get_property_value(r.get()), 4);
    if (atLeast > m_maxBytes && m_overflow == Overflow::TooLarge) return finish(State::TooLarge);
    m_nextBy = std::min(m_wholeBy, Deadline(Clock::now() + kAnswerTime));
}

void XcbSelectionReader::chunkArrived() {
    switch (takeChunk()) {
    case Chunk::More:
        m_nextBy = std::min(m_wholeBy, Deadline(Clock::now() + kAnswerTime));
        return;
    case Chunk::Last: // the empty chunk ends the answer
        return finish(State::Done);
    case Chunk::Overflow:
        // Under Cut the bytes kept so far are the answer, and finish destroys the window without
        // draining.
        return finish(m_overflow == Overflow::TooLarge ? State::TooLarge : State::Done);
    case Chunk::Broken:
        return finish(State::Broken);
    }
}

XcbSelectionReader::Chunk XcbSelectionReader::takeChunk() {
    xcb_connection_t* c = m_x.raw();
    // Cannot wrap below zero, as no more than room is ever appended. With a limit of 10 and 8
    // bytes held, room is 2: a 5-byte chunk adds 2 bytes and reports Overflow. At room 0 the
    // request still covers 8 bytes, so an answer of exactly the limit is seen to end with its
    // empty chunk.
    const std::size_t room = m_maxBytes - m_bytes.size();
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 1, m_window, m_a.property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, unitsFor(room)),
                               nullptr));
    if (!r) return Chunk::Broken;
    const auto* p = static_cast<const char*>(xcb_get_property_value(r.get()));
    const std::size_t n = static_cast<std::size_t>(xcb_get_property_value_length(r.get()));
    // Returns before m_type is set, so the type stays that of the last chunk with data.
    if (n == 0 && r->bytes_after == 0) return Chunk::Last;
    m_type = r->type;
    m_bytes.append(p, std::min(n, room));
    return n <= room && r->bytes_after == 0 ? Chunk::More : Chunk::Overflow;
}

void XcbSelectionReader::finish(State s) {
    // The first ending stands; later calls change nothing.
    if (!waiting()) return;
    m_state = s;
    if (s != State::Done) m_bytes.clear();
    if (s == State::TooLarge && m_incr) {
        // Deleting the chunk asks for the next one, which is then dropped unread.
        m_draining = true;
        m_nextBy = std::min(m_wholeBy, Deadline(Clock::now() + kAnswerTime));
        // Needed although takeChunk asks for deletion: the server deletes a property on reading
        // only when nothing of it is left over, so a chunk longer than requested is still there.
        xcb_delete_property(m_x.raw(), m_window, m_a.property);
        m_x.flush();
        return;
    }
    destroyWindow();
}

// Dropped without a look, so the event loop never waits here: the owner's silence after its
// last (empty) chunk ends the drain.
void XcbSelectionReader::drainChunk() {
    xcb_delete_property(m_x.raw(), m_window, m_a.property);
    m_x.flush();
    // Bounded by m_wholeBy, so an owner that never stops sending is cut off by checkTime all the
    // same.
    m_nextBy = std::min(m_wholeBy, Deadline(Clock::now() + kAnswerTime));
}

} // namespace snipvault::x11
