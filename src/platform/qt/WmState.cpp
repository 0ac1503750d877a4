/*
 * Sends the window manager a client message asking it to add or remove the above state; the
 * window's own properties are not written here. Without an X11 platform, a connection or a window,
 * setKeepAbove does nothing.
 */
#include "platform/qt/WmState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace snipvault::qt {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

} // namespace

void setKeepAbove(std::uintptr_t window, bool above) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window) return;
    // Interned on the first call that gets here and kept, so later calls wait for no reply.
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(window);
    m.type = state;
    m.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    m.data.data32[1] = aboveAtom;
    m.data.data32[3] = 1; // from a normal application
    // Window managers listen on the root window under these two masks; m.window names the window
    // that is meant.
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

} // namespace snipvault::qt
