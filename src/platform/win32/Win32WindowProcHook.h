#pragma once

#include <windows.h>

#include <functional>

namespace snipvault::win32 {

// Puts a procedure of ours in front of the main window's own with SetWindowLongPtrW, so the window
// stays a Unicode window (its captions and texts keep every character). Our procedure hands each
// WM_HOTKEY's id to onHotkey, then passes every message, the hotkeys included, on to the replaced
// procedure through CallWindowProcW and returns its result. The window carries a property that
// leads our procedure back to this object.
class Win32WindowProcHook {
  public:
    explicit Win32WindowProcHook(std::function<HWND()> owner) : m_owner(std::move(owner)) {}
    ~Win32WindowProcHook();
    Win32WindowProcHook(const Win32WindowProcHook&) = delete;
    Win32WindowProcHook& operator=(const Win32WindowProcHook&) = delete;

    // Once: a second install while installed changes nothing, so the replaced procedure is
    // always the window's own.
    void install(std::function<void(int id)> onHotkey);
    // Puts the window's own procedure back; only an installed procedure is removed.
    void restore();

  private:
    static LRESULT CALLBACK hookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::function<HWND()> m_owner;
    HWND m_hooked = nullptr;
    std::function<void(int id)> m_onHotkey;
    WNDPROC m_replaced = nullptr;
};

} // namespace snipvault::win32
