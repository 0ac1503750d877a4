#pragma once

#include "platform/Hotkeys.h"

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

// Puts a procedure of ours in front of the main window's own with SetWindowLongPtrW, so the window
// stays a Unicode window (its captions and texts keep every character); every message goes to
// the handler, which passes it on through CallWindowProcW. The window carries a property that
// leads our procedure back to this object.
class Win32WindowProcHook : public WindowProcHook {
  public:
    explicit Win32WindowProcHook(std::function<HWND()> owner) : m_owner(std::move(owner)) {}
    ~Win32WindowProcHook() override;

    std::uintptr_t install(MessageHandler& handler) override;
    void restore(std::uintptr_t oldProc) override;
    std::intptr_t callOld(std::uintptr_t oldProc, const WindowMessage& m) override;

  private:
    static LRESULT CALLBACK hookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::function<HWND()> m_owner;
    HWND m_hooked = nullptr;
    MessageHandler* m_handler = nullptr;
    WNDPROC m_replaced = nullptr;
};

} // namespace snipvault::win32
