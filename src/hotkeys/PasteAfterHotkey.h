#pragma once

#include "platform/Keystrokes.h"

#include <string>

namespace snipvault {

class MenuItem;
class TrayIcon;

// "Paste after hotkey": once a hotkey has put its text on the clipboard, the paste keystroke goes
// to the window the user is typing in, so the text lands there without a Ctrl+V of their own.
class PasteAfterHotkey {
  public:
    // option: the check mark in the Options menu; tray: where a desktop's refusal is told.
    PasteAfterHotkey(Keystrokes& keystrokes, MenuItem& option, TrayIcon& tray);

    // At start-up, after the settings were read: where this desktop gives no way to type for the
    // user, the option is shown disabled, its tooltip saying why, and keeps its stored mark.
    void showAvailability();
    void mnuPaste_Click();

    // After a hotkey's copy succeeded. Nothing is sent with the option off, with the focus in a
    // window of ours or in none.
    void afterCopy();

    // Ctrl+Shift+V for the terminal emulators (matched by window class or application id, in any
    // case), Ctrl+V for everything else, Windows consoles included.
    static PasteKeys keysFor(const std::string& appClass);

    // For a copy made in a window of ours (the History window): before it takes the focus,
    // where a paste is to go, nothing with the option off.
    void aim();
    // Once that copy is made and the window is going: the paste, when the aimed-at window has
    // the focus back. False while the focus is still ours or nowhere (ask again soon); true when
    // done: pasted, refused, nothing aimed at, or the user went to another window.
    bool pasteAtAim();

  private:
    Keystrokes& m_keystrokes;
    MenuItem& m_option;
    TrayIcon& m_tray;
    bool m_toldRefused = false;
    std::optional<FocusedWindow> m_aim;
    void tellRefused();
};

} // namespace snipvault
