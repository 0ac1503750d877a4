#pragma once

#include "platform/Tray.h"

#include <QObject>

#include <functional>

namespace snipvault::qt {

// The mouse on the tray icon as the shell reports it: each press and release of a button, so
// the program hears a right click on the release, as the tray's rules say. Qt itself reports
// a click on the press, and a right click only as a request for a context menu. Works on the
// icon window Qt docks in an XEmbed tray; an icon shown by other means keeps Qt's reports.
class TrayMouse : public QObject {
  public:
    // deliver: receives each click the program hears of.
    explicit TrayMouse(std::function<void(TrayClick)> deliver);
    ~TrayMouse() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(TrayClick)> m_deliver;
};

} // namespace snipvault::qt
