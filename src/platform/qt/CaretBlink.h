#pragma once

#include <QObject>
#include <QTimer>

namespace snipvault::qt {

// The text caret blinks only for a while after the last key or click, then stays still: a
// caret blinking in a window left open would wake the program twice a second for nothing.
class CaretBlink : public QObject {
  public:
    explicit CaretBlink(int blinkSeconds = 10);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void input();

    int m_flashTime;
    QTimer m_stop;
    bool m_blinking = true;
};

} // namespace snipvault::qt
