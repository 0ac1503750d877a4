/*
 * Registers Ctrl+Shift hotkeys by id, asking for the owner window at each call; listen and
 * stopListening put the message hook in place and take it out.
 */
#include "platform/win32/Win32Hotkeys.h"

namespace snipvault::win32 {

namespace {

// Letters and digits are their own virtual-key codes.
UINT virtualKey(HotkeyKey key) {
    // F1 has number 1, so F5 gives VK_F1 + 4.
    return key.isFunction() ? VK_F1 + key.functionNumber() - 1 : key.letterOrDigit();
}

} // namespace

void Win32Hotkeys::listen(Pressed pressed) {
    m_hook.install(std::move(pressed));
}

void Win32Hotkeys::stopListening() {
    m_hook.restore();
}

bool Win32Hotkeys::bind(int id, HotkeyKey key) {
    return ::RegisterHotKey(m_owner(), id, MOD_CONTROL | MOD_SHIFT, virtualKey(key)) != 0;
}

bool Win32Hotkeys::unbind(int id) {
    return ::UnregisterHotKey(m_owner(), id) != 0;
}

} // namespace snipvault::win32
