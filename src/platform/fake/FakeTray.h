#pragma once

#include "platform/Tray.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace snipvault::fake {

class FakeTray : public Tray {
  public:
    bool show(int id, Picture picture, const std::u16string& tip) override;
    void change(int id, Picture picture, const std::u16string& tip) override;
    void remove(int id) override;
    bool available() override { return hasTray; }
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void onClick(std::function<void(TrayClick)> clicked) override {
        m_clicked = std::move(clicked);
    }
    void watchHost(std::function<void(bool there)> changed) override {
        hostChanged = std::move(changed);
    }

    // The icon as the notification area shows it.
    struct Icon {
        int id = 0;
        Picture icon = Picture::None;
        std::u16string tip;
    };
    bool shown = false;
    Icon current;
    bool hasTray = true; // without one, every add is refused
    int refuseAdds = 0;  // the next adds fail, as while the shell is still starting
    // The user clicks the icon, as the front end reports it.
    void click(TrayClick c) {
        if (m_clicked) m_clicked(c);
    }
    // The shell restarted: the icon is gone; the new notification area says it is there when
    // trayCreated() is called.
    void restartShell() { shown = false; }
    void trayCreated() {
        if (hostChanged) hostChanged(true);
    }
    // The host ends, taking the icon and the notification area with it, or one comes back.
    void endHost() {
        shown = false;
        hasTray = false;
        if (hostChanged) hostChanged(false);
    }
    void startHost() {
        hasTray = true;
        if (hostChanged) hostChanged(true);
    }
    std::function<void(bool)> hostChanged;
    // Runs inside the next delete, as messages the shell sends meanwhile would.
    std::function<void()> whileDeleting;
    std::vector<std::string> log; // "add", "modify <picture>", "delete", refused calls too
    std::vector<std::u16string> messages;

  private:
    std::function<void(TrayClick)> m_clicked;
};

} // namespace snipvault::fake
