/*
 * Turns hotkey ids and Windows key codes into the names and notations a desktop service takes, and
 * hands a pressed key to the program as a kWmHotkey message. install() keeps the handler that
 * deliver() calls later from the event loop, until restore() drops it. Ids 0 to 9 are the saved
 * texts and the eight from kFirstRecentId on the recent ones; names and descriptions count both
 * from 1.
 */
#include "platform/qt/DesktopHotkeys.h"

#include "hotkeys/HotkeyIds.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace snipvault::qt {
namespace {

constexpr int kSaved = 10, kRecent = 8;
// The modifier bits lie above those of the key codes, so qtKey() can join both in one int.
constexpr int kQtShift = 0x02000000, kQtCtrl = 0x04000000, kQtAlt = 0x08000000,
              kQtMeta = 0x10000000, kQtF1 = 0x01000030;

bool isLetter(unsigned vk) {
    return vk >= 'A' && vk <= 'Z';
}
bool isDigit(unsigned vk) {
    return vk >= '0' && vk <= '9';
}
bool isF(unsigned vk) {
    return vk >= kVkF1 && vk < kVkF1 + 24;
}

} // namespace

DesktopHotkeys::DesktopHotkeys(std::function<std::uintptr_t()> mainWindow)
    : m_mainWindow(std::move(mainWindow)) {}

std::uintptr_t DesktopHotkeys::install(MessageHandler& handler) {
    m_handler = &handler;
    return kOwnProc;
}

void DesktopHotkeys::restore(std::uintptr_t oldProc) {
    if (oldProc == kOwnProc) m_handler = nullptr;
}

std::intptr_t DesktopHotkeys::callOld(std::uintptr_t, const WindowMessage&) {
    return 0;
}

void DesktopHotkeys::deliver(int id) {
    // Never from inside another call into the program, as a window message would come.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Looked up when the call runs, not when it is queued: a press still waiting when
            // restore() is called is dropped.
            if (!m_handler) return;
            m_handler->handleMessage(WindowMessage{m_mainWindow ? m_mainWindow() : 0, kWmHotkey,
                                                   static_cast<std::uintptr_t>(id), 0});
        },
        Qt::QueuedConnection);
}

QString DesktopHotkeys::actionName(int id) {
    if (id >= 0 && id < kSaved) return QStringLiteral("text-%1").arg(id + 1);
    if (id >= kFirstRecentId && id < kFirstRecentId + kRecent)
        return QStringLiteral("recent-%1").arg(id - kFirstRecentId + 1);
    // An id outside both ranges still gets a name, but idOf() answers -1 for it.
    return QStringLiteral("key-%1").arg(id);
}

int DesktopHotkeys::idOf(const QString& name) {
    bool ok = false;
    if (name.startsWith(QLatin1String("text-"))) {
        const int n = name.mid(5).toInt(&ok);
        // "text-10" gives 9; "text-0", "text-11" and "text-x" fall through to -1.
        if (ok && n >= 1 && n <= kSaved) return n - 1;
    } else if (name.startsWith(QLatin1String("recent-"))) {
        const int n = name.mid(7).toInt(&ok);
        if (ok && n >= 1 && n <= kRecent) return kFirstRecentId + n - 1;
    }
    return -1;
}

QString DesktopHotkeys::description(int id) {
    if (id >= 0 && id < kSaved) return QStringLiteral("Copy saved text %1").arg(id + 1);
    if (id >= kFirstRecentId && id < kFirstRecentId + kRecent)
        return QStringLiteral("Copy recent text %1").arg(id - kFirstRecentId + 1);
    return QStringLiteral("Snipvault key %1").arg(id);
}

int DesktopHotkeys::qtKey(unsigned modifiers, unsigned vk) {
    int key = 0;
    if (isLetter(vk) || isDigit(vk))
        key = static_cast<int>(vk);
    else if (isF(vk))
        key = kQtF1 + static_cast<int>(vk - kVkF1);
    else
        return 0;
    // Modifiers 6 with 'K' has the bits 2 and 4, which gives kQtCtrl | kQtShift | 'K'.
    if (modifiers & 1) key |= kQtAlt;
    if (modifiers & 2) key |= kQtCtrl;
    if (modifiers & 4) key |= kQtShift;
    if (modifiers & 8) key |= kQtMeta;
    return key;
}

QString DesktopHotkeys::trigger(unsigned modifiers, unsigned vk) {
    QString key;
    if (isLetter(vk))
        key = QChar(static_cast<char16_t>(vk - 'A' + 'a'));
    else if (isDigit(vk))
        key = QChar(static_cast<char16_t>(vk));
    else if (isF(vk))
        key = QStringLiteral("F%1").arg(vk - kVkF1 + 1);
    else
        return {};
    // Ctrl comes first although Alt has the lower bit: modifiers 3 with 'K' gives "CTRL+ALT+k". A
    // key without a notation has already returned an empty string, whatever its modifiers.
    QString t;
    if (modifiers & 2) t += QLatin1String("CTRL+");
    if (modifiers & 1) t += QLatin1String("ALT+");
    if (modifiers & 4) t += QLatin1String("SHIFT+");
    if (modifiers & 8) t += QLatin1String("LOGO+");
    return t + key;
}

} // namespace snipvault::qt
