#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipvault {

// The paste keystroke a program expects: Ctrl+V, or Ctrl+Shift+V in a terminal emulator, where
// Ctrl+V is a key of the program running inside.
enum class PasteKeys : std::uint8_t { CtrlV, CtrlShiftV };

// The window that has the keyboard focus, as far as the desktop tells.
struct FocusedWindow {
    // Names the window for send(); stable while the window lives.
    std::uint64_t id = 0;
    // One of this program's own windows.
    bool ours = false;
    // The window class (X11 WM_CLASS's class part), the Wayland application id, or the Windows
    // window class; "" when the desktop does not say.
    std::string appClass;
};

// Typing for the user: the paste keystroke after a hotkey's copy.
class Keystrokes {
  public:
    enum class Sent : std::uint8_t {
        Yes,
        // The keys were still held after the wait, or the focus moved meanwhile: nothing was sent.
        No,
        // The desktop refused to take keys from the program: nothing was sent.
        Refused,
    };

    virtual ~Keystrokes() = default;

    // How keys are sent on this desktop, for the start-up line ("xtest", "SendInput"); "" when
    // they cannot be, and then why, for the user, from whyNot().
    virtual std::string way() const = 0;
    virtual std::u16string whyNot() const { return {}; }
    // The window a paste would go to now; nothing when no window has the focus or the desktop
    // does not tell.
    [[nodiscard]] virtual std::optional<FocusedWindow> focused() = 0;
    // Waits, about a second at most, until the user has let go of every key (so the window never
    // sees the hotkey's Ctrl+Shift with its V), then sends the keys to `to` if it still has the
    // focus. No modifier of ours is left down afterwards, whatever happened. Returns before the
    // pasted program asks for the clipboard, which the caller's message loop then answers.
    virtual Sent send(PasteKeys keys, const FocusedWindow& to) = 0;
};

} // namespace snipvault
