#pragma once

#include "platform/CodePage.h"
#include "platform/Tray.h"

namespace snipvault::win32 {

class Win32Pictures;

// Shell_NotifyIconA with the first-version record for this build's pointer size.
class Win32Tray : public Tray {
  public:
    Win32Tray(const CodePage& codePage, const Win32Pictures& pictures)
        : m_codePage(codePage), m_pictures(pictures) {}
    bool Shell_NotifyIcon(std::uint32_t message, const TrayData& data) override;
    // A notification area is there when the shell's tray window exists.
    bool available() override;
    // A balloon from the icon last passed to the shell.
    void showMessage(const std::u16string& title, const std::u16string& text) override;

  private:
    const CodePage& m_codePage;
    const Win32Pictures& m_pictures;
    std::uintptr_t m_hWnd = 0;
    std::uint32_t m_uID = 0;
};

} // namespace snipvault::win32
