#pragma once

#include "platform/Tray.h"

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

class Win32Pictures;

// The icon belongs to the main window, in the shell's first-version wide record for this build's
// pointer size, with a callback message of its own. The main window hands it that message and
// the shell's TaskbarCreated.
class Win32Tray : public Tray {
  public:
    Win32Tray(const Win32Pictures& pictures, std::function<HWND()> mainWindow);
    ~Win32Tray() override;
    Win32Tray(const Win32Tray&) = delete;
    Win32Tray& operator=(const Win32Tray&) = delete;

    bool show(int id, Picture picture, const std::u16string& tip) override;
    void change(int id, Picture picture, const std::u16string& tip) override;
    void remove(int id) override;
    // A notification area is there when the shell's tray window exists.
    bool available() override;
    // A balloon from the icon last shown.
    void showMessage(const std::u16string& title, const std::u16string& text) override;
    void onClick(std::function<void(TrayClick)> clicked) override {
        m_clicked = std::move(clicked);
    }
    // Hears of the end of the shell process that holds the icon (the system's thread pool waits
    // on it, so nothing polls) and of a new notification area (TaskbarCreated).
    void watchHost(std::function<void(bool there)> changed) override {
        m_hostChanged = std::move(changed);
    }

    // A message of the icon (its callback message, TaskbarCreated) that a window received; those
    // of other windows are ignored.
    void windowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    bool notify(DWORD message, int id, Picture picture, const std::u16string& tip);
    void watchShell(HWND window);
    void stopWatching();
    void shellEnded();

    const Win32Pictures& m_pictures;
    std::function<HWND()> m_mainWindow;
    UINT m_taskbarCreated;
    int m_id = 0;
    std::function<void(TrayClick)> m_clicked;
    std::function<void(bool)> m_hostChanged;
    // The shell process that took the icon, and the wait on its end.
    HANDLE m_shell = nullptr;
    HANDLE m_wait = nullptr;
    DWORD m_shellId = 0;
};

} // namespace snipvault::win32
