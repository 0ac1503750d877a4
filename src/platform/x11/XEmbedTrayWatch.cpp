/*
 * Turns XFixes notices about the tray selection's owner into calls of one callback. The
 * constructor subscribes on the root window and installs the object as a native event filter;
 * after that, Qt's event dispatch drives nativeEventFilter. A nonzero m_trayAtom records that the
 * setup got as far as the filter, which the destructor relies on.
 */
#include "platform/x11/XEmbedTrayWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace snipvault::x11 {
namespace {

xcb_connection_t* qtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

// The X server tells of every new owner of the selection and of an owner that ends.
XEmbedTrayWatch::XEmbedTrayWatch(std::function<void(bool there)> ownerChanged)
    : m_ownerChanged(std::move(ownerChanged)) {
    xcb_connection_t* c = qtConnection();
    if (!c) return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!ext || !ext->present) return;
    // A client has to announce its XFixes version before its other XFixes requests; the reply
    // itself is not needed.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    // The windows are on the first screen, whose tray is S0.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::string name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (!a) return;
    m_trayAtom = a->atom;
    std::free(a);
    // The server assigns extension event codes at run time, so the code is counted from the
    // extension's first event.
    m_xfixesEvent = static_cast<std::uint8_t>(ext->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(c, screen->root, m_trayAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // xcb only buffers the request; the flush sends it now.
    xcb_flush(c);
}

XEmbedTrayWatch::~XEmbedTrayWatch() {
    if (m_trayAtom && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; with it masked off, 87 and 215 both compare
    // as 87.
    if ((e->response_type & 0x7f) != m_xfixesEvent) return false;
    auto* n = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
    // Notices for other selections, such as Qt's own clipboard watch, must pass on to Qt.
    if (n->selection != m_trayAtom) return false;
    if (m_ownerChanged) m_ownerChanged(n->owner != XCB_NONE);
    return true;
}

} // namespace snipvault::x11
