#pragma once

#include <functional>

namespace snipvault {

class Clipboard;
class Hotkeys;
class PasteAfterHotkey;
class SvForm;
class TextBox;
class TrayIcon;

// What a hotkey press does: the entry its id names goes on the clipboard. Listens to the
// hotkeys port from start-up to shutdown.
class HotkeyWindowProc {
  public:
    // tray: where the user hears that a copy could not be made; paste: what follows a copy.
    HotkeyWindowProc(Hotkeys& hotkeys, Clipboard& clipboard, SvForm& sv, TrayIcon& tray,
                     PasteAfterHotkey& paste);

    // A press of the hotkey with that id.
    void HotkeyWndProc(int id);
    // What the History window's key (kHistoryId) does.
    void onHistoryKey(std::function<void()> open) { m_openHistory = std::move(open); }

    // Once at start-up, before the first registration; once at shutdown, after the last.
    void install();
    void remove();

    // The box an id names: 0..9 saved, 20..27 recent; nullptr for any other id.
    const TextBox* entryFor(int id) const;

    // The copy a press makes: the entry's text goes on the clipboard, then, with "Paste after
    // hotkey" ticked, into the focused window. False for an id that names no entry or a copy
    // that failed twice (and then nothing is pasted).
    bool copy(int id);

  private:
    void tellNotCopied(int id);

    Hotkeys& m_hotkeys;
    Clipboard& m_clipboard;
    SvForm& m_sv;
    TrayIcon& m_tray;
    PasteAfterHotkey& m_paste;
    bool m_installed = false;
    std::function<void()> m_openHistory;
};

} // namespace snipvault
