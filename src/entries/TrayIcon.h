#pragma once

#include "entries/TrayData.h"

namespace snipvault {

class Program;
class Image;

// The one notification-area icon of sv, id 1, tip "Snipvault".
class TrayIcon {
  public:
    explicit TrayIcon(Program& program);

    // Fills the record and adds the icon; runs on every activation of sv, relying on the shell
    // to refuse a second add.
    void Form_Activate();
    // Shows the picture of icon1 or icon2.
    void switchTo(const Image& image);
    void remove();

    const TrayData& trayData() const { return m_data; }

  private:
    Program& m_program;
    TrayData m_data;
};

} // namespace snipvault
