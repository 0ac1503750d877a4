#include "platform/win32/Win32Hotkeys.h"

namespace snipvault::win32 {

bool Win32Hotkeys::RegisterHotKey(int id, unsigned modifiers, unsigned vk) {
    return ::RegisterHotKey(m_owner(), id, modifiers, vk) != 0;
}

bool Win32Hotkeys::UnregisterHotKey(int id) {
    return ::UnregisterHotKey(m_owner(), id) != 0;
}

} // namespace snipvault::win32
