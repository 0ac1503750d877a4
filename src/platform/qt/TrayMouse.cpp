#include "platform/qt/TrayMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstring>
#include <optional>

namespace snipvault::qt {
namespace {

// The window Qt makes for an icon in an XEmbed tray; its class is Qt's own, found by name.
bool isTrayIconWindow(const QObject* o) {
    return std::strcmp(o->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

bool isButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// What the program hears of a button event; nothing for a right press or double-click.
std::optional<TrayClick> clickFor(QEvent::Type type, bool left) {
    switch (type) {
    case QEvent::MouseButtonPress:
        return left ? std::optional(TrayClick::LeftDown) : std::nullopt;
    case QEvent::MouseButtonRelease:
        return left ? TrayClick::LeftUp : TrayClick::RightUp;
    case QEvent::MouseButtonDblClick:
        return left ? std::optional(TrayClick::LeftDouble) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

TrayMouse::TrayMouse(std::function<void(TrayClick)> deliver) : m_deliver(std::move(deliver)) {
    QCoreApplication::instance()->installEventFilter(this);
}

TrayMouse::~TrayMouse() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TrayMouse::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!isButtonEvent(type) || !isTrayIconWindow(watched)) return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) return false;
    // Taken here, the right press too, so Qt does not report the same click again on its own
    // terms.
    if (const std::optional<TrayClick> click = clickFor(type, button == Qt::LeftButton))
        m_deliver(*click);
    return true;
}

} // namespace snipvault::qt
