#pragma once

#include <QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace snipvault::qt {

// The window's File menu as the tray icon's own menu, for a StatusNotifierItem host that shows
// the menu itself, at the icon. The items are the File menu's own actions, so captions, marks
// and visibility follow the program; a submenu gets a twin that holds the same actions.
class TrayMenu {
  public:
    // rightClick hands the program the right click it asks for, which decides what the menu
    // offers; the File menu's own popup that follows is given nothing to show.
    TrayMenu(QMenu& fileMenu, std::function<void()> rightClick);
    ~TrayMenu();

    QMenu* menu() { return m_menu.get(); }

    // The first menu on the menu bar of the window with that handle (sv's File menu, the one
    // the tray's right click opens); nullptr when there is none.
    static QMenu* firstMenuOf(std::uintptr_t hwnd);

  private:
    void fill(QMenu& twin, QMenu& source);
    void aboutToShow();

    QMenu& m_file;
    std::function<void()> m_rightClick;
    std::unique_ptr<QMenu> m_menu;
    std::vector<std::unique_ptr<QMenu>> m_twins;
    bool m_preparing = false;
};

} // namespace snipvault::qt
