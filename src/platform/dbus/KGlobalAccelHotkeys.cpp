/*
 * Binds hotkeys through blocking calls to the KGlobalAccel service and passes its press signals on
 * by id. bind registers an action, asks for the key and keeps the action only if the service
 * grants it; m_keys holds just the granted ones. A successful bind also subscribes to the
 * component's press signal if that is not done yet, and onPressed filters the presses against
 * m_keys before calling deliver. unbind and the destructor take actions out of the service again.
 */
#include "platform/dbus/KGlobalAccelHotkeys.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QList>

#include <algorithm>
#include <cstdio>

namespace snipvault::dbus {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kComponent = QStringLiteral("snipvault");
const QString kFriendly = QStringLiteral("Snipvault");
// The service's setShortcut flags: the action is present, and the keys given are the ones to
// use rather than any the service remembers from an earlier run.
constexpr uint kSetPresent = 2, kNoAutoloading = 4;
// Mask for the modifier bits of a Qt key code, the top seven; the cast is there because the value
// exceeds the largest int.
constexpr int kQtModifiers = static_cast<int>(0xfe000000);
// A service that does not answer must not hold up the start for long.
constexpr int kCallTimeoutMs = 3000;

QDBusMessage call(const QString& method, const QList<QVariant>& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    m.setArguments(args);
    // A timeout or a missing service comes back as an error message, so callers test the message
    // type.
    return QDBusConnection::sessionBus().call(m, QDBus::Block, kCallTimeoutMs);
}

} // namespace

KGlobalAccelHotkeys::KGlobalAccelHotkeys(std::function<int(HotkeyKey)> shiftedSymbol)
    : m_shifted(std::move(shiftedSymbol)) {}

KGlobalAccelHotkeys::~KGlobalAccelHotkeys() {
    // unbind erases the entry it is given, which is what ends this loop.
    while (!m_keys.empty())
        unbind(m_keys.begin()->first);
}

bool KGlobalAccelHotkeys::available() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // interface() is null without a bus connection, and a failed query reads as false.
    return bus && bus->isServiceRegistered(kService).value();
}

QStringList KGlobalAccelHotkeys::actionId(int id) const {
    return {kComponent, actionName(id), kFriendly, description(id)};
}

// The key as Qt names it, then, for a digit with Shift, the same modifiers but Shift with the
// symbol Shift gives that key.
QList<int> KGlobalAccelHotkeys::keysFor(HotkeyKey key) const {
    QList<int> keys{qtKey(key)};
    const int shifted = m_shifted ? m_shifted(key) : 0;
    if (shifted) {
        // With a symbol code of 0x21 for the digit 1, Ctrl+1 is 0x04000031; the mask leaves
        // 0x04000000 and the result is 0x04000021.
        const int alternative = (qtKeyWithoutShift(key) & kQtModifiers) | shifted;
        if (alternative != keys.first()) keys.append(alternative);
    }
    return keys;
}

bool KGlobalAccelHotkeys::bind(int id, HotkeyKey hotkey) {
    const int key = qtKey(hotkey);
    if (m_keys.count(id)) return false;
    for (const auto& [other, held] : m_keys)
        if (held == key) return false;
    const QStringList action = actionId(id);
    if (call(QStringLiteral("doRegister"), {action}).type() == QDBusMessage::ErrorMessage)
        return false;
    const QList<int> keys = keysFor(hotkey);
    const QDBusMessage r = call(QStringLiteral("setShortcut"),
                                {action, QVariant::fromValue(keys), kSetPresent | kNoAutoloading});
    // The reply lists the keys the service assigned. A failed call leaves the list empty and so
    // counts as a refusal; one granted form of the key is enough.
    QList<int> given;
    if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
        given = qdbus_cast<QList<int>>(r.arguments().first());
    if (!std::any_of(keys.begin(), keys.end(), [&](int k) { return given.contains(k); })) {
        // Another component holds the key: the action goes again, holding nothing.
        forget(id);
        return false;
    }
    m_keys[id] = key;
    connectPresses();
    return true;
}

bool KGlobalAccelHotkeys::unbind(int id) {
    auto it = m_keys.find(id);
    if (it == m_keys.end()) return false;
    m_keys.erase(it);
    forget(id);
    return true;
}

void KGlobalAccelHotkeys::forget(int id) {
    call(QStringLiteral("unregister"), {kComponent, actionName(id)});
}

bool KGlobalAccelHotkeys::connectPresses() {
    if (m_listening) return true;
    // Asked only after doRegister, which makes the component known to the service. On failure
    // m_listening stays false, and the next successful bind tries again.
    const QDBusMessage r = call(QStringLiteral("getComponent"), {kComponent});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return false;
    const QString path = qdbus_cast<QDBusObjectPath>(r.arguments().first()).path();
    m_listening = QDBusConnection::sessionBus().connect(
        kService, path, kComponentInterface, QStringLiteral("globalShortcutPressed"), this,
        SLOT(onPressed(QString, QString, qlonglong)));
    return m_listening;
}

void KGlobalAccelHotkeys::onPressed(const QString& component, const QString& action, qlonglong) {
    if (component != kComponent) return;
    const int id = idOf(action);
    // The subscription outlives single keys, so a press for an id no longer in m_keys is dropped
    // here.
    if (id >= 0 && m_keys.count(id)) deliver(id);
}

} // namespace snipvault::dbus
