#pragma once

#include "entries/TrayData.h"

#include <functional>
#include <string>
#include <vector>

namespace snipvault {

class Image;
class SvForm;
class Tray;

// The one notification-area icon of sv, id 1, tip "Snipvault", and the balloons that come from it.
class TrayIcon {
  public:
    // closing: whether the quit has begun; from then on no icon is added, whatever activates sv.
    TrayIcon(Tray& tray, SvForm& sv, std::function<bool()> closing);

    // Fills the record and adds the icon; runs on every activation of sv, relying on the shell
    // to refuse a second add.
    void Form_Activate();
    // Once a tick: an icon the shell has not taken yet (it may still be starting at log-on) is
    // added again, for the first ticks only.
    void retryAdd();
    // The shell restarted and lost the icon: it is added again with the picture it showed.
    void shellRestarted();
    // The notification area went away with the icon; shellRestarted() puts it back.
    void hostGone() { m_added = false; }
    // Shows the picture of icon1 or icon2.
    void switchTo(const Image& image);
    void remove();

    // Whether the shell has taken the icon, so a hidden window can be brought back through it.
    bool inTray() const { return m_added; }
    // A refused add that retryAdd() still tries again: the ticks must go on.
    bool waitingForShell() const {
        return !m_added && m_filled && m_retries < kAddRetries && !closing();
    }
    // A balloon from the icon; while the icon is not in the tray yet it waits for the add.
    void showMessage(const std::u16string& text);

    const TrayData& trayData() const { return m_data; }

    // How many ticks a refused first add is tried again.
    static constexpr int kAddRetries = 10;

  private:
    bool closing() const { return m_closing && m_closing(); }
    void fill();
    void add();

    Tray& m_tray;
    SvForm& m_sv;
    std::function<bool()> m_closing;
    TrayData m_data;
    // Until the first activation the record is empty and nothing is shown.
    bool m_filled = false;
    bool m_added = false;
    int m_retries = 0;
    std::vector<std::u16string> m_waiting;
};

} // namespace snipvault
