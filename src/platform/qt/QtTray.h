#pragma once

#include "platform/Tray.h"
#include "platform/qt/TrayHost.h"
#include "platform/qt/TrayMouse.h"

#include <QSystemTrayIcon>

#include <memory>

namespace snipvault::qt {

class Artwork;
class Balloon;
class QtDesktop;

// The notification-area icon. A click reaches the program as the presses and releases the
// Windows shell would report (a left press and release, a right release). Whether the tray host
// is there host tells: Qt does not. Serves the XEmbed tray; a StatusNotifierItem host gets the
// program's own item instead.
class QtTray : public Tray {
  public:
    QtTray(Artwork& art, QtDesktop& desktop, std::unique_ptr<TrayHost> host);
    ~QtTray() override;

    bool show(int id, Picture picture, const std::u16string& tip) override;
    void change(int id, Picture picture, const std::u16string& tip) override;
    void remove(int id) override;
    bool available() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void onClick(std::function<void(TrayClick)> clicked) override {
        m_clicked = std::move(clicked);
    }
    void watchHost(std::function<void(bool there)> changed) override;

  private:
    void hostChanged(bool there);
    void present(Picture picture, const std::u16string& tip);
    void activated(QSystemTrayIcon::ActivationReason reason);
    void deliver(TrayClick click);

    Artwork& m_art;
    QtDesktop& m_desktop;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<TrayHost> m_host;
    std::unique_ptr<Balloon> m_balloon;
    std::function<void(bool)> m_hostChanged;
    std::function<void(TrayClick)> m_clicked;
    Picture m_picture = Picture::None;
    std::u16string m_tip;
    bool m_shown = false;
    bool m_hostGone = false;
    TrayMouse m_mouse{[this](TrayClick click) { deliver(click); }};
};

} // namespace snipvault::qt
