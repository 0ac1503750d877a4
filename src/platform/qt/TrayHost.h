#pragma once

#include <functional>

namespace snipvault::qt {

// What the tray icon learns of the session's tray host from outside Qt (the session bus, the X
// server). The front end gives QtTray one that asks the systems of the session.
class TrayHost {
  public:
    virtual ~TrayHost() = default;

    // Watches the host of the kind that serves the icon now, once asked: changed runs from the
    // message loop, only when the answer changes, never from inside the word that told of it.
    virtual void watch(std::function<void(bool there)> changed) = 0;
};

} // namespace snipvault::qt
