#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <optional>

namespace snipvault::dbus {

// Where a StatusNotifierItem host asked for the icon's menu. Qt's tray passes a host's
// ContextMenu(x, y) on without its point, and on XWayland the pointer over a Wayland bar is
// not known to us; a second connection of ours overhears the call to take the point.
class TrayMenuPoint : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  public:
    TrayMenuPoint();
    ~TrayMenuPoint() override;

    // The point of a request overheard within the last second, once.
    std::optional<QPoint> take();

  public slots:
    // Called for the request sent to our icon; the icon itself answers it.
    Q_SCRIPTABLE void ContextMenu(int x, int y);

  private:
    QDBusConnection m_bus;
    std::optional<QPoint> m_point;
    QElapsedTimer m_when;
};

} // namespace snipvault::dbus
