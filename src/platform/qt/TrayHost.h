#pragma once

#include <QPoint>

#include <functional>
#include <optional>

namespace snipvault::qt {

// What the tray icon learns of the session's tray host from outside Qt (the session bus, the X
// server). The front end gives QtTray one that asks the systems of the session.
class TrayHost {
  public:
    virtual ~TrayHost() = default;

    // Whether a StatusNotifierItem host is there now: Qt then serves the icon over D-Bus, and
    // the host shows the icon's menu itself.
    virtual bool statusNotifier() = 0;
    // Watches the host of the kind that serves the icon now, once asked: changed runs from the
    // message loop, only when the answer changes, never from inside the word that told of it.
    virtual void watch(std::function<void(bool there)> changed) = 0;
    // While on, notes where a StatusNotifierItem host asks for the icon's menu.
    virtual void noteMenuPoints(bool on) = 0;
    // The point of a request noted within the last second, once; nothing when none was.
    virtual std::optional<QPoint> takeMenuPoint() = 0;
};

} // namespace snipvault::qt
