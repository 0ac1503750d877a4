#pragma once

#include "ui/Form.h"

#include <QWidget>

#include <functional>

namespace snipvault::qt {

// The client area of a window, below its menu bar. Mouse moves and presses on it outside any
// control are reported with their position in the client area, in pixels.
class ClientArea : public QWidget {
  public:
    using MouseHandler = std::function<void(bool press, MouseButton button, int shift, QPoint at)>;
    ClientArea(QWidget* parent, MouseHandler onMouse);

  protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void report(bool press, QMouseEvent* e);
    MouseHandler m_onMouse;
    bool m_dragging = false;
};

} // namespace snipvault::qt
