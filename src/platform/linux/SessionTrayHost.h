#pragma once

#include "platform/qt/TrayHost.h"

#include <QObject>

#include <memory>

namespace snipvault::dbus {
class StatusNotifierWatch;
} // namespace snipvault::dbus

namespace snipvault::x11 {
class XEmbedTrayWatch;
}

namespace snipvault::session {

// The tray host as the session's bus and X server tell of it: the StatusNotifierWatcher for the
// program's own item, else the owner of the X screen's tray selection for Qt's XEmbed icon.
class SessionTrayHost : public qt::TrayHost {
  public:
    SessionTrayHost();
    ~SessionTrayHost() override;

    // Whether a StatusNotifierItem host is there now.
    static bool statusNotifier();
    void watch(std::function<void(bool there)> changed) override;

  private:
    void report(bool there);

    std::function<void(bool)> m_changed;
    QObject m_context; // the queued reports go with the host
    std::unique_ptr<dbus::StatusNotifierWatch> m_busWatch;
    std::unique_ptr<x11::XEmbedTrayWatch> m_xWatch;
    bool m_there = true;
};

} // namespace snipvault::session
