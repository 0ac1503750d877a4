#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace snipvault::qt {

// A message beside a place on the screen (the tray icon, a box), as the system's balloons are: it
// takes no focus, goes by itself or at a click, and a screen reader speaks it as a notification
// the moment it shows, its title first, then its words. Its close button is named.
class Balloon : public QFrame {
  public:
    Balloon();

    // Shows the title and text beside the anchor (global coordinates), in place of what showed.
    void showBeside(const QString& title, const QString& text, const QRect& anchor, int msecs);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void place(QRect anchor);

    QLabel* m_title;
    QLabel* m_text;
    QTimer m_timer;
};

// Tells a screen reader something the screen shows elsewhere or not at all (a copy), as a
// notification that shows nothing: a reader speaks its words once, and nobody else sees them.
void announce(const QString& text);

} // namespace snipvault::qt
