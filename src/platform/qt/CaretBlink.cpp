/*
 * Sets the application's cursor flash time to 0 once the single-shot timer runs out with no key
 * press, mouse press or focus gain, and puts the value saved at construction back at the next one.
 */
#include "platform/qt/CaretBlink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace snipvault::qt {

CaretBlink::CaretBlink(int blinkSeconds)
    : m_flashTime(QGuiApplication::styleHints()->cursorFlashTime()) {
    m_stop.setSingleShot(true);
    m_stop.setInterval(blinkSeconds * 1000);
    QObject::connect(&m_stop, &QTimer::timeout, [this] {
        m_blinking = false;
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    });
    m_stop.start();
    QGuiApplication::instance()->installEventFilter(this);
}

bool CaretBlink::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        input();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

void CaretBlink::input() {
    // Starting a running timer again gives it its full interval, so input puts off the stop.
    m_stop.start();
    if (m_blinking) return;
    m_blinking = true;
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

} // namespace snipvault::qt
