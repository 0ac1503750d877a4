#pragma once

#include <cstdint>

namespace snipvault {

inline constexpr unsigned kModControlShift = 6; // MOD_CONTROL | MOD_SHIFT
inline constexpr unsigned kVkF1 = 112;

// System-wide hotkeys, all owned by the main window.
class Hotkeys {
  public:
    virtual ~Hotkeys() = default;
    // vk is a Windows virtual-key code: 65..90 letters, 48..57 digits, 112..119 F1..F8. False
    // when the key could not be had, most often because another program holds it.
    virtual bool RegisterHotKey(int id, unsigned modifiers, unsigned vk) = 0;
    virtual bool UnregisterHotKey(int id) = 0;
};

struct WindowMessage {
    std::uintptr_t hwnd = 0;
    std::uint32_t msg = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

inline constexpr std::uint32_t kWmHotkey = 0x312;

// Receives every message of the main window once installed in front of its own procedure.
class MessageHandler {
  public:
    virtual ~MessageHandler() = default;
    virtual std::intptr_t handleMessage(const WindowMessage& m) = 0;
};

// Replacing the main window's procedure. On Windows this is SetWindowLongPtrW with
// GWLP_WNDPROC, which keeps the window a Unicode one; elsewhere the front end routes hotkey presses
// to the handler as WM_HOTKEY.
class WindowProcHook {
  public:
    virtual ~WindowProcHook() = default;
    // Puts the handler in front; returns the procedure it replaced (never 0).
    virtual std::uintptr_t install(MessageHandler& handler) = 0;
    // Puts the given procedure back.
    virtual void restore(std::uintptr_t oldProc) = 0;
    // Hands the message to the replaced procedure and returns its result.
    virtual std::intptr_t callOld(std::uintptr_t oldProc, const WindowMessage& m) = 0;
};

} // namespace snipvault
