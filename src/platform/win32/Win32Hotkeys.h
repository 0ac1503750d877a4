#pragma once

#include "platform/Hotkeys.h"
#include "platform/win32/Win32WindowProcHook.h"

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

// RegisterHotKey and UnregisterHotKey, always for the main window, whose WM_HOTKEY messages
// reach the program through a procedure put in front of the window's own while it listens.
class Win32Hotkeys : public Hotkeys {
  public:
    explicit Win32Hotkeys(std::function<HWND()> owner) : m_owner(owner), m_hook(owner) {}

    void listen(Pressed pressed) override;
    void stopListening() override;
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

  private:
    std::function<HWND()> m_owner;
    Win32WindowProcHook m_hook;
};

} // namespace snipvault::win32
