#include "platform/x11/XcbSelectionOwner.h"

#include <QString>

#include <algorithm>

namespace snipvault::x11 {
namespace {

constexpr std::size_t kLargestChunk = 256 * 1024;
// Time allowed between two chunks, not for the whole text: continueTransfer renews it with each
// chunk it sends.
constexpr auto kTransferLife = std::chrono::seconds(10);

} // namespace

XcbSelectionOwner::XcbSelectionOwner(XcbConnection& x, const SelectionAtoms& atoms)
    : m_x(x), m_a(atoms), m_text(std::make_shared<const std::u16string>()) {
    // Requests must stay below the server's limit with room for the request header.
    std::size_t serverLimit = std::size_t{xcb_get_maximum_request_length(x.raw())} * 4 - 64;
    // The request length comes in 4-byte units: with 65535 units the limit is 262140 - 64 = 262076
    // bytes, just under the 262144 of kLargestChunk, so the server's limit wins.
    m_chunk = std::min(kLargestChunk, serverLimit);
}

bool XcbSelectionOwner::own(const std::u16string& text, xcb_timestamp_t time) {
    xcb_connection_t* c = m_x.raw();
    xcb_set_selection_owner(c, m_x.window(), m_a.clipboard, time);
    // The server ignores a time older than the selection's last change without sending an error,
    // so only asking for the owner tells whether the request worked. The stored text is left as it
    // was when it did not.
    XcbReply<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_a.clipboard), nullptr));
    m_owned = r && r->owner == m_x.window();
    if (!m_owned) return false;
    m_time = time;
    m_text = std::make_shared<const std::u16string>(text);
    QString q = QString::fromStdU16String(text);
    // Made once here, so that serve finds both encodings non-null whenever m_owned lets a request
    // through. New strings replace the old ones instead of changing them, since running transfers
    // may still read from those.
    m_utf8 = std::make_shared<const std::string>(q.toUtf8().toStdString());
    m_latin1 = std::make_shared<const std::string>(q.toLatin1().toStdString());
    return true;
}

bool XcbSelectionOwner::release(xcb_timestamp_t time) {
    xcb_connection_t* c = m_x.raw();
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, m_a.clipboard, time);
    // Dropped whatever the server answers below: from here on answer refuses every request.
    m_owned = false;
    m_text = std::make_shared<const std::u16string>();
    XcbReply<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_a.clipboard), nullptr));
    return r && r->owner == XCB_WINDOW_NONE;
}

bool XcbSelectionOwner::handle(const xcb_generic_event_t& e) {
    dropExpired();
    switch (eventType(e)) {
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<const xcb_selection_request_event_t&>(e));
        return true;
    case XCB_SELECTION_CLEAR: {
        const auto& c = reinterpret_cast<const xcb_selection_clear_event_t&>(e);
        if (c.selection != m_a.clipboard) return false;
        // Running transfers are left alone: their requestors asked while the text was ours and
        // still get the rest.
        m_owned = false;
        m_text = std::make_shared<const std::u16string>();
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        // Our own writes to a watched window come back as new-value events and must not count as a
        // request for more; only a deletion does.
        if (p.state != XCB_PROPERTY_DELETE || p.window == m_x.window()) return false;
        continueTransfer(p);
        return true;
    }
    default:
        return false;
    }
}

void XcbSelectionOwner::answer(const xcb_selection_request_event_t& r) {
    // Old clients name no property: the target's name then serves as the property.
    xcb_atom_t property = r.property == XCB_ATOM_NONE ? r.target : r.property;
    // A request dated before m_time, when we took the selection, was meant for an earlier owner
    // and is refused.
    bool inTime = r.time == XCB_CURRENT_TIME || r.time >= m_time;
    // serve comes last in the chain, so a request refused by the other checks writes nothing to
    // the requestor's window. The property must be written before notify, because the requestor
    // reads it on that event.
    bool ok =
        m_owned && r.selection == m_a.clipboard && inTime && serve(r.requestor, r.target, property);
    notify(r, ok ? property : xcb_atom_t{XCB_ATOM_NONE});
    m_x.flush();
}

bool XcbSelectionOwner::serve(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    xcb_connection_t* c = m_x.raw();
    if (target == m_a.targets) {
        const xcb_atom_t list[] = {m_a.targets, m_a.timestamp, m_a.utf8, m_a.string,
                                   m_a.text,    m_a.plainUtf8, m_a.plain};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            std::size(list), list);
        return true;
    }
    if (target == m_a.timestamp) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &m_time);
        return true;
    }
    if (target == m_a.utf8 || target == m_a.text) {
        putData(requestor, property, m_a.utf8, m_utf8);
        return true;
    }
    if (target == m_a.string) {
        putData(requestor, property, m_a.string, m_latin1);
        return true;
    }
    // A text/plain answer carries its own target as its type, as readers of those types expect.
    if (target == m_a.plainUtf8 || target == m_a.plain) {
        putData(requestor, property, target, m_utf8);
        return true;
    }
    return false; // MULTIPLE and everything else: refused
}

void XcbSelectionOwner::putData(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                                std::shared_ptr<const std::string> data) {
    xcb_connection_t* c = m_x.raw();
    if (data->size() <= m_chunk) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<std::uint32_t>(data->size()), data->data());
        return;
    }
    // Large texts go in chunks: the requestor deletes the property to ask for the next one.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Watch first, write second: a requestor quick to delete the notice could otherwise do so
    // before we listen, and the first chunk would never be sent. The mask is this connection's own
    // and leaves the requestor's choice of events as it is.
    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &events);
    const std::uint32_t size = static_cast<std::uint32_t>(data->size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, m_a.incr, 32, 1, &size);
    m_transfers.push_back({requestor, property, type, std::move(data), 0,
                           std::chrono::steady_clock::now() + kTransferLife});
}

void XcbSelectionOwner::notify(const xcb_selection_request_event_t& r, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = property;
    xcb_send_event(m_x.raw(), 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&n));
}

void XcbSelectionOwner::continueTransfer(const xcb_property_notify_event_t& e) {
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
        return t.requestor == e.window && t.property == e.atom;
    });
    if (it == m_transfers.end()) return;
    // With chunks of 262144 bytes, a text of 600000 goes out as 262144, 262144, 75712 and 0 bytes,
    // one for each deletion, the first being that of the INCR notice.
    std::size_t n = std::min(m_chunk, it->data->size() - it->offset);
    // The last chunk is empty: that tells the requestor the text is complete.
    xcb_change_property(m_x.raw(), XCB_PROP_MODE_REPLACE, it->requestor, it->property, it->type, 8,
                        static_cast<std::uint32_t>(n), it->data->data() + it->offset);
    it->offset += n;
    it->expires = std::chrono::steady_clock::now() + kTransferLife;
    if (n == 0) {
        // Copied because erase invalidates the iterator. The entry must be gone before
        // stopWatching runs, which would otherwise find it and keep watching.
        xcb_window_t w = it->requestor;
        m_transfers.erase(it);
        stopWatching(w);
    }
    m_x.flush();
}

void XcbSelectionOwner::dropExpired() {
    auto now = std::chrono::steady_clock::now();
    std::vector<xcb_window_t> gone;
    std::erase_if(m_transfers, [&](const Transfer& t) {
        if (t.expires > now) return false;
        // Only noted here: stopWatching walks m_transfers, which is not in order again until
        // erase_if returns.
        gone.push_back(t.requestor);
        return true;
    });
    for (xcb_window_t w : gone)
        stopWatching(w);
}

void XcbSelectionOwner::stopWatching(xcb_window_t requestor) {
    // One window can have several transfers under different properties, all relying on the same
    // event mask, so it stays until the last of them ends.
    for (const Transfer& t : m_transfers)
        if (t.requestor == requestor) return;
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_x.raw(), requestor, XCB_CW_EVENT_MASK, &none);
}

} // namespace snipvault::x11
