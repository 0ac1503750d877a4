#include "platform/linux/SessionTrayHost.h"

#include "platform/dbus/StatusNotifierWatch.h"
#include "platform/x11/XEmbedTrayWatch.h"

namespace snipvault::session {

SessionTrayHost::SessionTrayHost() = default;

SessionTrayHost::~SessionTrayHost() = default;

bool SessionTrayHost::statusNotifier() {
    return dbus::StatusNotifierWatch::hostRegistered();
}

// The icon is served over the bus where a StatusNotifierItem host was there at start, else to
// the XEmbed tray, so the host of that kind is the one watched.
void SessionTrayHost::watch(std::function<void(bool there)> changed) {
    m_changed = std::move(changed);
    auto report = [this](bool there) { this->report(there); };
    if (statusNotifier())
        m_busWatch = std::make_unique<dbus::StatusNotifierWatch>(report);
    else
        m_xWatch = std::make_unique<x11::XEmbedTrayWatch>(report);
}

void SessionTrayHost::report(bool there) {
    if (there == m_there) return;
    m_there = there;
    QMetaObject::invokeMethod(
        &m_context,
        [this, there] {
            if (there == m_there && m_changed) m_changed(there);
        },
        Qt::QueuedConnection);
}

} // namespace snipvault::session
