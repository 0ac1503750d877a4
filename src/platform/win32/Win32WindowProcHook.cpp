/*
 * Subclasses the owner's window to hear its hotkey messages and undoes that again. The object's
 * address travels as a window property, since the static procedure receives only the window
 * handle. A non-null m_replaced marks the hook as installed.
 */
#include "platform/win32/Win32WindowProcHook.h"

namespace snipvault::win32 {

namespace {
constexpr wchar_t kHookProperty[] = L"Snipvault.WindowProcHook";
}

Win32WindowProcHook::~Win32WindowProcHook() {
    if (m_hooked && IsWindow(m_hooked)) RemovePropW(m_hooked, kHookProperty);
}

LRESULT CALLBACK Win32WindowProcHook::hookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<Win32WindowProcHook*>(GetPropW(hwnd, kHookProperty));
    // Also covers a message that arrives during install, before the replaced procedure is stored.
    if (!self || !self->m_replaced) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // The copy first; the window's own procedure sees the hotkey message after it.
    if (msg == WM_HOTKEY && self->m_onHotkey) self->m_onHotkey(static_cast<int>(wParam));
    return CallWindowProcW(self->m_replaced, hwnd, msg, wParam, lParam);
}

void Win32WindowProcHook::install(std::function<void(int id)> onHotkey) {
    if (m_replaced) return;
    // Without a window nothing is recorded, so a later install can still succeed.
    HWND hwnd = m_owner();
    if (!hwnd) return;
    m_hooked = hwnd;
    m_onHotkey = std::move(onHotkey);
    // Set before the procedure is exchanged, so hookProc finds this object from its first message
    // on.
    SetPropW(m_hooked, kHookProperty, this);
    LONG_PTR old = SetWindowLongPtrW(m_hooked, GWLP_WNDPROC,
                                     reinterpret_cast<LONG_PTR>(&Win32WindowProcHook::hookProc));
    m_replaced = reinterpret_cast<WNDPROC>(old);
    if (!m_replaced) {
        RemovePropW(m_hooked, kHookProperty);
        m_hooked = nullptr;
        m_onHotkey = nullptr;
    }
}

void Win32WindowProcHook::restore() {
    // The procedure goes back before the property is removed; the other way round, a message in
    // between would miss the window's own procedure.
    if (m_hooked && m_replaced)
        SetWindowLongPtrW(m_hooked, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_replaced));
    if (m_hooked) RemovePropW(m_hooked, kHookProperty);
    m_hooked = nullptr;
    m_onHotkey = nullptr;
    m_replaced = nullptr;
}

} // namespace snipvault::win32
