#pragma once

#include "platform/Types.h"

namespace snipvault {

class Image;
class SvForm;
class Tray;

// The one notification-area icon of sv, id 1, tip "Snipvault".
class TrayIcon {
  public:
    TrayIcon(Tray& tray, SvForm& sv);

    // Fills the record and adds the icon; runs on every activation of sv, relying on the shell
    // to refuse a second add.
    void Form_Activate();
    // Shows the picture of icon1 or icon2.
    void switchTo(const Image& image);
    void remove();

    const TrayData& trayData() const { return m_data; }

  private:
    Tray& m_tray;
    SvForm& m_sv;
    TrayData m_data;
};

} // namespace snipvault
