#include "platform/dbus/DesktopHotkeys.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace snipvault::dbus {
namespace {

constexpr int kSaved = 10, kRecent = 8;
constexpr int kQtShift = 0x02000000, kQtCtrl = 0x04000000, kQtF1 = 0x01000030;

} // namespace

void DesktopHotkeys::listen(Pressed pressed) {
    m_pressed = std::move(pressed);
}

void DesktopHotkeys::stopListening() {
    m_pressed = nullptr;
}

void DesktopHotkeys::deliver(int id) {
    // Never from inside another call into the program.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Tested when the queued call runs, so a press still waiting when stopListening is
            // called is dropped.
            if (m_pressed) m_pressed(id);
        },
        Qt::QueuedConnection);
}

QString DesktopHotkeys::actionName(int id) {
    if (id >= 0 && id < kSaved) return QStringLiteral("text-%1").arg(id + 1);
    if (id >= kFirstRecentId && id < kFirstRecentId + kRecent)
        return QStringLiteral("recent-%1").arg(id - kFirstRecentId + 1);
    if (id == kHistoryId) return QStringLiteral("history");
    return QStringLiteral("key-%1").arg(id);
}

int DesktopHotkeys::idOf(const QString& name) {
    bool ok = false;
    if (name.startsWith(QLatin1String("text-"))) {
        const int n = name.mid(5).toInt(&ok);
        if (ok && n >= 1 && n <= kSaved) return n - 1;
    } else if (name.startsWith(QLatin1String("recent-"))) {
        const int n = name.mid(7).toInt(&ok);
        if (ok && n >= 1 && n <= kRecent) return kFirstRecentId + n - 1;
    } else if (name == QLatin1String("history")) {
        return kHistoryId;
    }
    return -1;
}

QString DesktopHotkeys::description(int id) {
    if (id >= 0 && id < kSaved) return QStringLiteral("Copy saved text %1").arg(id + 1);
    if (id >= kFirstRecentId && id < kFirstRecentId + kRecent)
        return QStringLiteral("Copy recent text %1").arg(id - kFirstRecentId + 1);
    if (id == kHistoryId) return QStringLiteral("Open the History window");
    return QStringLiteral("Snipvault key %1").arg(id);
}

int DesktopHotkeys::qtKeyWithoutShift(HotkeyKey key) {
    // F5 gives 0x01000030 + 5 - 1 = 0x01000034, and 0x05000034 once Ctrl is added.
    const int code = key.isFunction() ? kQtF1 + key.functionNumber() - 1 : key.letterOrDigit();
    return code | kQtCtrl;
}

int DesktopHotkeys::qtKey(HotkeyKey key) {
    return qtKeyWithoutShift(key) | kQtShift;
}

QString DesktopHotkeys::trigger(HotkeyKey key) {
    const QString name = QString::fromStdString(key.name());
    return QLatin1String("CTRL+SHIFT+") + (key.isFunction() ? name : name.toLower());
}

} // namespace snipvault::dbus
