#pragma once

#include "platform/Tray.h"
#include "platform/qt/TrayMouse.h"

#include <QSystemTrayIcon>

#include <memory>

namespace snipvault::qt {

class Artwork;
class QtDesktop;
class TrayMenu;
class TrayMenuPoint;
class TrayHostWatch;

// The notification-area icon. Clicks reach the form named in the record as the mouse messages
// the shell would report (513 and 514 for a left click, 517 for a right click).
class QtTray : public Tray {
  public:
    QtTray(Artwork& art, QtDesktop& desktop);
    ~QtTray() override;

    bool Shell_NotifyIcon(std::uint32_t message, const TrayData& data) override;
    bool available() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void watchHost(std::function<void(bool there)> changed) override;

  private:
    void hostChanged(bool there);
    void show(const TrayData& data);
    void activated(QSystemTrayIcon::ActivationReason reason);
    void deliver(long message);
    void offerMenu();
    void menuAsked();

    Artwork& m_art;
    QtDesktop& m_desktop;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<TrayMenu> m_menu;
    std::unique_ptr<TrayMenuPoint> m_menuPoint;
    std::unique_ptr<TrayHostWatch> m_hostWatch;
    std::function<void(bool)> m_hostChanged;
    TrayData m_data;
    bool m_shown = false;
    bool m_menuOffered = false;
    bool m_hostGone = false;
    TrayMouse m_mouse{[this](long message) { deliver(message); }};
};

} // namespace snipvault::qt
