#pragma once

#include "platform/Tray.h"

namespace snipvault::win32 {

class Win32Pictures;

// Shell_NotifyIconW with the first-version wide record for this build's pointer size.
class Win32Tray : public Tray {
  public:
    explicit Win32Tray(const Win32Pictures& pictures) : m_pictures(pictures) {}
    bool Shell_NotifyIcon(std::uint32_t message, const TrayData& data) override;
    // A notification area is there when the shell's tray window exists.
    bool available() override;
    // A balloon from the icon last passed to the shell.
    void showMessage(const std::u16string& title, const std::u16string& text) override;

  private:
    const Win32Pictures& m_pictures;
    std::uintptr_t m_hWnd = 0;
    std::uint32_t m_uID = 0;
};

} // namespace snipvault::win32
