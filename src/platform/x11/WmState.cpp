#include "platform/x11/WmState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace snipvault::x11 {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

xcb_connection_t* qtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A message to the window manager about a window, sent to the root as EWMH asks.
void sendToWm(xcb_connection_t* c, std::uintptr_t window, xcb_atom_t type,
              std::initializer_list<std::uint32_t> data) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(window);
    m.type = type;
    std::size_t i = 0;
    for (std::uint32_t d : data)
        m.data.data32[i++] = d;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

} // namespace

void setKeepAbove(std::uintptr_t window, bool above) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window) return;
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    // _NET_WM_STATE_ADD or _REMOVE, the state, no second one, from a normal application.
    sendToWm(c, window, state, {above ? 1u : 0u, aboveAtom, 0, 1});
}

void requestActivation(std::uintptr_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window) return;
    static const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    // From a direct action of the user, at the current time, no window active before.
    sendToWm(c, window, active, {2, XCB_CURRENT_TIME, 0});
}

} // namespace snipvault::x11
