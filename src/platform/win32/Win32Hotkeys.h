#pragma once

#include "platform/Hotkeys.h"

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

// RegisterHotKey and UnregisterHotKey, always for the main window.
class Win32Hotkeys : public Hotkeys {
  public:
    explicit Win32Hotkeys(std::function<HWND()> owner) : m_owner(std::move(owner)) {}
    bool RegisterHotKey(int id, unsigned modifiers, unsigned vk) override;
    bool UnregisterHotKey(int id) override;

  private:
    std::function<HWND()> m_owner;
};

} // namespace snipvault::win32
