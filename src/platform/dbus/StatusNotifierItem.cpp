/*
 * Shows the program as a status item on the desktop by exporting two D-Bus objects, the item
 * itself and its ExportedMenu, and announcing the item to the watcher. registerWithWatcher does
 * both. The host reads the item's state from this object, and a setter stores the new value before
 * it emits the signal, so that a host reading again on the signal finds it. Host calls such as
 * Activate go back to the program through the callbacks in m_events.
 */
#include "platform/dbus/StatusNotifierItem.h"

#include "platform/dbus/ExportedMenu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QtEndian>

namespace snipvault::dbus {
namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/StatusNotifierItem/Menu");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

DBusIconPixmaps pixmapsOf(const std::vector<IconPixels>& sizes) {
    DBusIconPixmaps list;
    for (const IconPixels& s : sizes) {
        // A size whose pixel count does not match its dimensions is left out rather than sent,
        // since the host reads the bytes by width and height.
        if (s.width <= 0 || s.height <= 0 ||
            s.argb.size() != static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height))
            continue;
        DBusIconPixmap p{s.width, s.height, QByteArray()};
        // Four bytes a pixel, so 22 by 22 makes 484 pixels and 1936 bytes; the buffer has its full
        // size before the loop writes through the raw pointer.
        p.bytes.resize(static_cast<qsizetype>(s.argb.size() * 4));
        auto* out = reinterpret_cast<uchar*>(p.bytes.data());
        // The highest byte goes out first on any machine: 0xFF102030 becomes FF 10 20 30.
        for (std::size_t i = 0; i < s.argb.size(); ++i)
            qToBigEndian<quint32>(s.argb[i], out + 4 * i);
        list.append(p);
    }
    return list;
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& a, const DBusIconPixmap& p) {
    a.beginStructure();
    a << p.width << p.height << p.bytes;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, DBusIconPixmap& p) {
    a.beginStructure();
    a >> p.width >> p.height >> p.bytes;
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const DBusToolTip& t) {
    a.beginStructure();
    a << t.iconName << t.icon << t.title << t.text;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, DBusToolTip& t) {
    a.beginStructure();
    a >> t.iconName >> t.icon >> t.title >> t.text;
    a.endStructure();
    return a;
}

StatusNotifierItem::StatusNotifierItem(Events events) : m_events(std::move(events)) {
    qDBusRegisterMetaType<DBusIconPixmap>();
    qDBusRegisterMetaType<DBusIconPixmaps>();
    qDBusRegisterMetaType<DBusToolTip>();
    // Building the menu already calls menuEntries once, so that callback has to work while this
    // constructor runs. The menu gets its own copies of both callbacks.
    m_menu = std::make_unique<ExportedMenu>(m_events.menuEntries, m_events.menuOpens);
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!m_served) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kMenuPath);
    bus.unregisterObject(kItemPath);
    // The watcher forgets the item when its name leaves the bus.
    bus.unregisterService(m_service);
}

bool StatusNotifierItem::registerWithWatcher() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Once served, a later call, for instance after the watcher has restarted, goes straight to
    // announcing the same name again.
    if (!m_served) {
        // The serial tells several items of one process apart: process 1234 gets a name ending in
        // 1234-1, then 1234-2.
        static int serial = 0;
        m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++serial);
        const auto flags = QDBusConnection::ExportAllProperties |
                           QDBusConnection::ExportScriptableSlots |
                           QDBusConnection::ExportScriptableSignals;
        if (!bus.registerObject(kItemPath, this, flags) ||
            !bus.registerObject(kMenuPath, m_menu.get(), flags))
            return false;
        m_served = true;
        if (!bus.registerService(m_service)) return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void StatusNotifierItem::setIcon(std::vector<IconPixels> sizes) {
    m_icon = pixmapsOf(sizes);
    emit NewIcon();
}

void StatusNotifierItem::setAttentionIcon(std::vector<IconPixels> sizes) {
    m_attention = pixmapsOf(sizes);
    emit NewAttentionIcon();
}

void StatusNotifierItem::setNeedsAttention(bool on) {
    // An unchanged state sends no signal; setToolTip does the same, while the icon setters emit on
    // every call.
    if (on == m_needsAttention) return;
    m_needsAttention = on;
    emit NewStatus(status());
}

void StatusNotifierItem::setToolTip(const QString& tip) {
    if (tip == m_tip) return;
    m_tip = tip;
    emit NewToolTip();
}

QString StatusNotifierItem::status() const {
    return m_needsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

QDBusObjectPath StatusNotifierItem::menu() const {
    return QDBusObjectPath(kMenuPath);
}

DBusToolTip StatusNotifierItem::toolTip() const {
    return {QString(), {}, m_tip, QString()};
}

void StatusNotifierItem::Activate(int, int) {
    if (m_events.activated) m_events.activated();
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (m_events.menuAt) m_events.menuAt(x, y);
}

// The middle button has no meaning for the program.
void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::Scroll(int, const QString&) {}

// The windows are X11 ones, which the token cannot activate.
void StatusNotifierItem::ProvideXdgActivationToken(const QString&) {}

void StatusNotifierItem::notify(const QString& title, const QString& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The 0 asks for a new notification rather than the replacement of an earlier one, and has to
    // be unsigned to match the Notify signature; the -1 leaves the display time to the
    // notification server.
    call << QStringLiteral("Snipvault") << 0u << QString() << title << text << QStringList()
         << QVariantMap() << -1;
    // Not waited for, so a slow or missing notification server does not hold up the caller.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace snipvault::dbus
