#pragma once

#include "platform/Hotkeys.h"

#include <cstdint>

namespace snipvault {

class Clipboard;
class SvForm;
class TextBox;
class TrayIcon;

// Stands in front of sv's window procedure: a hotkey message copies the entry its id names;
// every message, hotkeys included, then goes on to the window's own procedure.
class HotkeyWindowProc : public MessageHandler {
  public:
    // tray: where the user hears that a copy could not be made.
    HotkeyWindowProc(WindowProcHook& hook, Clipboard& clipboard, SvForm& sv, TrayIcon& tray);

    std::intptr_t handleMessage(const WindowMessage& m) override { return HotkeyWndProc(m); }
    std::intptr_t HotkeyWndProc(const WindowMessage& m);

    // Once at start-up, before the first registration; once at shutdown.
    void install();
    void remove();

    // The box an id names: 0..9 saved, 20..27 recent; nullptr for any other id.
    const TextBox* entryFor(long id) const;

    // What a hotkey press of that id does: the entry's text goes on the clipboard. False for
    // an id that names no entry or a copy that failed twice.
    bool copy(long id);

  private:
    void tellNotCopied(long id);

    WindowProcHook& m_hook;
    Clipboard& m_clipboard;
    SvForm& m_sv;
    TrayIcon& m_tray;
    // The main window's own procedure while ours stands in front of it; 0 otherwise.
    std::uintptr_t OldWndProc = 0;
};

} // namespace snipvault
