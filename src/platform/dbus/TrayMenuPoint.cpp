#include "platform/dbus/TrayMenuPoint.h"

#include <QDBusMessage>

namespace snipvault::dbus {
namespace {

const QString kConnection = QStringLiteral("snipvault-tray-point");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// A request older than this belongs to no menu that opens now.
constexpr qint64 kFreshMs = 1000;

// Qt's icon answers on a connection of its own whose name we are not told, so the rule names no
// destination: any icon's request is overheard, and only one just before our own menu is used.
QString rule() {
    return QStringLiteral(
               "eavesdrop=true,type='method_call',interface='org.kde.StatusNotifierItem',"
               "member='ContextMenu',path='%1'")
        .arg(kItemPath);
}

} // namespace

TrayMenuPoint::TrayMenuPoint()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {
    if (!m_bus.isConnected()) return;
    m_bus.registerObject(kItemPath, this, QDBusConnection::ExportScriptableSlots);
    m_bus.call(QDBusMessage::createMethodCall(
                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("AddMatch"))
                   << rule(),
               QDBus::NoBlock);
}

TrayMenuPoint::~TrayMenuPoint() {
    m_bus.unregisterObject(kItemPath);
    QDBusConnection::disconnectFromBus(kConnection);
}

std::optional<QPoint> TrayMenuPoint::take() {
    std::optional<QPoint> p;
    if (m_point && m_when.elapsed() < kFreshMs) p = m_point;
    m_point.reset();
    return p;
}

void TrayMenuPoint::ContextMenu(int x, int y) {
    // Overheard, not addressed to us: the answer is the icon's, never ours.
    if (calledFromDBus()) setDelayedReply(true);
    m_point = QPoint(x, y);
    m_when.start();
}

} // namespace snipvault::dbus
