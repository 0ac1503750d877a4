#pragma once

#include "platform/Tray.h"
#include "platform/linux/SessionTrayHost.h"

#include <QObject>

#include <memory>

namespace snipvault::dbus {
class StatusNotifierItem;
struct MenuEntry;
} // namespace snipvault::dbus

namespace snipvault::qt {
class Artwork;
class QtDesktop;
class TrayMenu;
} // namespace snipvault::qt

namespace snipvault::session {

// The notification-area icon where a StatusNotifierItem host shows it: the program's own item on
// the session bus. A left click (Activate) reaches the program as a left press and release; a
// right click with its point (ContextMenu) as a right release, with the File menu opening at
// that point; a host that shows the exported File menu itself gets it prepared as for a right
// click.
class BusTray : public Tray {
  public:
    BusTray(qt::Artwork& art, qt::QtDesktop& desktop);
    ~BusTray() override;

    bool show(int id, Picture picture, const std::u16string& tip) override;
    void change(int id, Picture picture, const std::u16string& tip) override;
    void remove(int id) override;
    bool available() override { return true; }
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void onClick(std::function<void(TrayClick)> clicked) override {
        m_clicked = std::move(clicked);
    }
    void watchHost(std::function<void(bool there)> changed) override;

  private:
    void present(Picture picture, const std::u16string& tip);
    void deliver(TrayClick click);
    void menuAt(int x, int y);
    std::vector<dbus::MenuEntry> menuEntries();

    qt::Artwork& m_art;
    qt::QtDesktop& m_desktop;
    SessionTrayHost m_host;
    std::unique_ptr<qt::TrayMenu> m_menu;
    std::unique_ptr<dbus::StatusNotifierItem> m_item;
    std::function<void(TrayClick)> m_clicked;
    std::function<void(bool)> m_hostChanged;
    QObject m_context; // the clicks wait here for the host's answer
    Picture m_picture = Picture::None;
    std::u16string m_tip;
    bool m_shown = false;
    bool m_hostGone = false;
};

} // namespace snipvault::session
