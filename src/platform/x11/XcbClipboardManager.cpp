#include "platform/x11/XcbClipboardManager.h"

namespace snipvault::x11 {
namespace {

void tell(xcb_connection_t* c, xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
          xcb_atom_t property, xcb_timestamp_t time) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = time;
    n.requestor = requestor;
    n.selection = selection;
    n.target = target;
    n.property = property;
    xcb_send_event(c, 0, requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
}

} // namespace

XcbClipboardManager::XcbClipboardManager(XcbConnection& x, const Atoms& atoms)
    : m_x(x), m_a(atoms) {}

XcbClipboardManager::~XcbClipboardManager() {
    if (!m_held) return;
    xcb_connection_t* c = m_x.raw();
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, m_a.manager, m_time);
    // The answer to a question after it shows the server has done it before we disconnect.
    std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_a.manager), nullptr));
}

void XcbClipboardManager::claim(xcb_timestamp_t time) {
    if (m_held || !m_x.ok()) return;
    xcb_connection_t* c = m_x.raw();
    XcbReply<xcb_get_selection_owner_reply_t> before(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_a.manager), nullptr));
    // Another manager is at work: it keeps the role. Its end is told and the role taken then.
    if (!before || before->owner != XCB_WINDOW_NONE) return;
    xcb_set_selection_owner(c, m_x.window(), m_a.manager, time);
    XcbReply<xcb_get_selection_owner_reply_t> after(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_a.manager), nullptr));
    if (!after || after->owner != m_x.window()) return;
    m_held = true;
    m_time = time;
    // A new manager says so to every client, as manager selections do.
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = m_x.root();
    m.type = m_a.managerMessage;
    m.data.data32[0] = time;
    m.data.data32[1] = m_a.manager;
    m.data.data32[2] = m_x.window();
    xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    m_x.flush();
}

bool XcbClipboardManager::handle(const xcb_generic_event_t& e) {
    switch (eventType(e)) {
    case XCB_SELECTION_REQUEST: {
        const auto& r = reinterpret_cast<const xcb_selection_request_event_t&>(e);
        if (r.selection != m_a.manager) return false;
        answer(r);
        return true;
    }
    case XCB_SELECTION_CLEAR: {
        const auto& c = reinterpret_cast<const xcb_selection_clear_event_t&>(e);
        if (c.selection != m_a.manager) return false;
        m_held = false;
        return true;
    }
    default:
        return false;
    }
}

void XcbClipboardManager::answer(const xcb_selection_request_event_t& r) {
    xcb_connection_t* c = m_x.raw();
    // Old clients name no property: the target's name then serves as the property.
    const xcb_atom_t property = r.property == XCB_ATOM_NONE ? r.target : r.property;
    bool ok = m_held;
    if (ok && r.target == m_a.saveTargets && onSave) {
        // Answered when the text is ours: the requestor ends as soon as it hears.
        onSave({r.requestor, property, r.time});
        return;
    }
    if (ok && r.target == m_a.targets) {
        const xcb_atom_t list[] = {m_a.targets, m_a.saveTargets, m_a.timestamp};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                            std::size(list), list);
    } else if (ok && r.target == m_a.timestamp) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_INTEGER, 32,
                            1, &m_time);
    } else {
        ok = false;
    }
    tell(c, r.requestor, r.selection, r.target, ok ? property : xcb_atom_t{XCB_ATOM_NONE}, r.time);
    m_x.flush();
}

void XcbClipboardManager::finish(const SaveRequest& r, bool saved) {
    xcb_connection_t* c = m_x.raw();
    // A side-effect target is answered with an empty property of type NULL.
    if (saved)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, m_a.null, 8, 0,
                            nullptr);
    tell(c, r.requestor, m_a.manager, m_a.saveTargets,
         saved ? r.property : xcb_atom_t{XCB_ATOM_NONE}, r.time);
    m_x.flush();
}

} // namespace snipvault::x11
