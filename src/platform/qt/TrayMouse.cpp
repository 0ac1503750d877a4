#include "platform/qt/TrayMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstring>

namespace snipvault::qt {
namespace {

// The window Qt makes for an icon in an XEmbed tray; its class is Qt's own, found by name.
bool isTrayIconWindow(const QObject* o) {
    return std::strcmp(o->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

// The shell's message for a button event; 0 for one it has no message for.
long messageFor(QEvent::Type type, Qt::MouseButton button) {
    const bool left = button == Qt::LeftButton, right = button == Qt::RightButton;
    if (!left && !right) return 0;
    switch (type) {
    case QEvent::MouseButtonPress:
        return left ? 513 : 516;
    case QEvent::MouseButtonRelease:
        return left ? 514 : 517;
    case QEvent::MouseButtonDblClick:
        return left ? 515 : 518;
    default:
        return 0;
    }
}

} // namespace

TrayMouse::TrayMouse(std::function<void(long)> deliver) : m_deliver(std::move(deliver)) {
    QCoreApplication::instance()->installEventFilter(this);
}

TrayMouse::~TrayMouse() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TrayMouse::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    if (!isTrayIconWindow(watched)) return false;
    const long message = messageFor(type, static_cast<QMouseEvent*>(event)->button());
    if (message == 0) return false;
    // Taken here, so Qt does not report the same click again on its own terms.
    m_deliver(message);
    return true;
}

} // namespace snipvault::qt
