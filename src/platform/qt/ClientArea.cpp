#include "platform/qt/ClientArea.h"

#include <QMouseEvent>

namespace snipvault::qt {
namespace {

MouseButton toButton(Qt::MouseButtons b) {
    if (b & Qt::LeftButton) return MouseButton::Left;
    if (b & Qt::RightButton) return MouseButton::Right;
    if (b & Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::None;
}

int toShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

ClientArea::ClientArea(QWidget* parent, MouseHandler onMouse)
    : QWidget(parent), m_onMouse(std::move(onMouse)) {
    setMouseTracking(true);
}

void ClientArea::mouseMoveEvent(QMouseEvent* e) {
    report(false, e);
}

void ClientArea::mousePressEvent(QMouseEvent* e) {
    m_dragging = !childAt(e->position().toPoint());
    report(true, e);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* e) {
    if (!e->buttons()) m_dragging = false;
    e->accept();
}

void ClientArea::report(bool press, QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Events that a child let through (a label) belong to that control, not to the window; a
    // drag that started on the window itself goes on reporting, also beyond its edges.
    if (!m_dragging && childAt(at)) {
        e->ignore();
        return;
    }
    e->accept();
    if (m_onMouse)
        m_onMouse(press, toButton(press ? Qt::MouseButtons(e->button()) : e->buttons()),
                  toShift(e->modifiers()), at);
}

} // namespace snipvault::qt
