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
    if (self && self->m_handler) {
        WindowMessage m{reinterpret_cast<std::uintptr_t>(hwnd), msg, wParam, lParam};
        return self->m_handler->handleMessage(m);
    }
    if (self && self->m_replaced)
        return CallWindowProcW(self->m_replaced, hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::uintptr_t Win32WindowProcHook::install(MessageHandler& handler) {
    m_hooked = m_owner();
    m_handler = &handler;
    SetPropW(m_hooked, kHookProperty, this);
    LONG_PTR old = SetWindowLongPtrW(m_hooked, GWLP_WNDPROC,
                                     reinterpret_cast<LONG_PTR>(&Win32WindowProcHook::hookProc));
    m_replaced = reinterpret_cast<WNDPROC>(old);
    return static_cast<std::uintptr_t>(old);
}

void Win32WindowProcHook::restore(std::uintptr_t oldProc) {
    if (m_hooked && oldProc)
        SetWindowLongPtrW(m_hooked, GWLP_WNDPROC, static_cast<LONG_PTR>(oldProc));
    if (m_hooked) RemovePropW(m_hooked, kHookProperty);
    m_hooked = nullptr;
    m_handler = nullptr;
    m_replaced = nullptr;
}

std::intptr_t Win32WindowProcHook::callOld(std::uintptr_t oldProc, const WindowMessage& m) {
    auto proc = reinterpret_cast<WNDPROC>(oldProc);
    auto hwnd = reinterpret_cast<HWND>(m.hwnd);
    if (!proc) return DefWindowProcW(hwnd, m.msg, m.wParam, m.lParam);
    return CallWindowProcW(proc, hwnd, m.msg, static_cast<WPARAM>(m.wParam),
                           static_cast<LPARAM>(m.lParam));
}

} // namespace snipvault::win32
