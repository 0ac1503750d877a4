/*
 * Follows the owner of the tray watcher's bus name and asks that watcher whether a host is there.
 * The subscription lives as long as the object, while hostRegistered is a separate blocking call
 * that needs no instance and keeps no result.
 */
#include "platform/dbus/StatusNotifierWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace snipvault::dbus {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierWatch::StatusNotifierWatch(std::function<void(bool there)> ownerChanged)
    : m_bus(std::make_unique<QDBusServiceWatcher>(kWatcher, QDBusConnection::sessionBus(),
                                                  QDBusServiceWatcher::WatchForOwnerChange)) {
    QObject::connect(
        m_bus.get(), &QDBusServiceWatcher::serviceOwnerChanged,
        [changed = std::move(ownerChanged)](const QString&, const QString&, const QString& owner) {
            // An empty new owner means the name was released, so "" gives false and an owner such
            // as ":1.42" gives true.
            if (changed) changed(!owner.isEmpty());
        });
}

StatusNotifierWatch::~StatusNotifierWatch() = default;

bool StatusNotifierWatch::hostRegistered() {
    QDBusMessage m = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m.setArguments({kWatcher, QStringLiteral("IsStatusNotifierHostRegistered")});
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 1000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return false;
    // Properties.Get wraps its result in a variant, so the bool must be unwrapped twice.
    return r.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace snipvault::dbus
