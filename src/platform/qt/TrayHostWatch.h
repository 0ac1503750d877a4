#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace snipvault::qt {

// Whether the session's tray host is there: the StatusNotifierWatcher on the session bus for an
// icon served over D-Bus, else the owner of the X screen's tray selection for an XEmbed icon.
// changed runs from the message loop, only when that answer changes, never from inside the
// event that told of it.
class TrayHostWatch : public QAbstractNativeEventFilter {
  public:
    TrayHostWatch(bool statusNotifier, std::function<void(bool there)> changed);
    ~TrayHostWatch() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    void watchX();
    void report(bool there);

    std::function<void(bool)> m_changed;
    QObject m_context; // the queued reports go with the watch
    std::unique_ptr<QDBusServiceWatcher> m_bus;
    std::uint32_t m_trayAtom = 0;
    std::uint8_t m_xfixesEvent = 0;
    bool m_there = true;
};

} // namespace snipvault::qt
