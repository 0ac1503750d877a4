#pragma once

#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace snipvault::dbus {

// The StatusNotifierWatcher on the session bus, with which a StatusNotifierItem host registers
// to show icons served over D-Bus. ownerChanged runs from inside the bus's word that the
// watcher got an owner (there) or lost it (not there).
class StatusNotifierWatch {
  public:
    explicit StatusNotifierWatch(std::function<void(bool there)> ownerChanged);
    ~StatusNotifierWatch();
    StatusNotifierWatch(const StatusNotifierWatch&) = delete;
    StatusNotifierWatch& operator=(const StatusNotifierWatch&) = delete;

    // Whether a StatusNotifierItem host is registered now (Qt then serves its icon over D-Bus);
    // false when the watcher does not answer within a second.
    static bool hostRegistered();

  private:
    std::unique_ptr<QDBusServiceWatcher> m_bus;
};

} // namespace snipvault::dbus
