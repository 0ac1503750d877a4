/*
 * Opens a private Wayland connection, collects the compositor's globals in one list and binds from
 * it by interface name. The constructor's round trip fills that list, so the seat can be looked up
 * straight after it. From then on a socket notifier on the Qt event loop drives catchUp(). A
 * failed step leaves a partly built object, which ok() and the destructor's null checks allow for.
 */
#include "platform/wayland/WaylandConnection.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>

namespace snipvault::wayland {
namespace {

constexpr std::uint32_t kSeatVersion = 1;

} // namespace

WaylandConnection::WaylandConnection() {
    m_display = wl_display_connect(nullptr);
    if (!m_display) return;
    m_registry = wl_display_get_registry(m_display);
    static const wl_registry_listener listener = {&WaylandConnection::onGlobal,
                                                  &WaylandConnection::onGlobalRemove};
    wl_registry_add_listener(m_registry, &listener, this);
    if (wl_display_roundtrip(m_display) < 0) return;
    if (global("wl_seat")) m_seat = static_cast<wl_seat*>(bind(wl_seat_interface, kSeatVersion));
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { catchUp(); });
}

WaylandConnection::~WaylandConnection() {
    // The notifier watches the descriptor that wl_display_disconnect closes, so it goes first; the
    // proxies also go before their display.
    m_notifier.reset();
    if (m_seat) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_seat));
    if (m_registry) wl_registry_destroy(m_registry);
    if (m_display) wl_display_disconnect(m_display);
}

bool WaylandConnection::ok() const {
    return m_display && wl_display_get_error(m_display) == 0;
}

void WaylandConnection::onGlobal(void* data, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
    static_cast<WaylandConnection*>(data)->m_globals.push_back({name, interface, version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& g = static_cast<WaylandConnection*>(data)->m_globals;
    g.erase(std::remove_if(g.begin(), g.end(), [name](const Global& x) { return x.name == name; }),
            g.end());
}

const WaylandConnection::Global* WaylandConnection::global(const std::string& interface) const {
    // The result points into m_globals, so it holds only until a global is added or removed.
    for (const Global& g : m_globals)
        if (g.interface == interface) return &g;
    return nullptr;
}

void* WaylandConnection::bind(const wl_interface& interface, std::uint32_t ourVersion) {
    const Global* g = global(interface.name);
    if (!g || !ok()) return nullptr;
    // Binding above the advertised version is a protocol error: with 2 offered and 3 wanted, 2 is
    // bound.
    return wl_registry_bind(m_registry, g->name, &interface, std::min(g->version, ourVersion));
}

void WaylandConnection::catchUp() {
    // A handler run by the dispatch below may call back in here; that nested call returns at once.
    if (!ok() || m_dispatching) return;
    m_dispatching = true;
    // Preparing fails while events are still queued, so those are handled first. Once it succeeds,
    // it must be matched by a read or a cancel.
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    pollfd p{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0)
        wl_display_read_events(m_display);
    else
        wl_display_cancel_read(m_display);
    wl_display_dispatch_pending(m_display);
    // What the handlers asked for goes now, not at the next event.
    wl_display_flush(m_display);
    m_dispatching = false;
    // A compositor that went away leaves the socket readable for ever.
    if (!ok() && m_notifier) m_notifier->setEnabled(false);
}

bool WaylandConnection::roundtrip() {
    return ok() && wl_display_roundtrip(m_display) >= 0;
}

} // namespace snipvault::wayland
