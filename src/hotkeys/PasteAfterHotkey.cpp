#include "hotkeys/PasteAfterHotkey.h"

#include "entries/TrayIcon.h"
#include "ui/Controls.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace snipvault {

namespace {

// Window classes (X11) and application ids (Wayland) of the common terminal emulators, lower
// case. The one list the program keeps of them.
constexpr std::string_view kTerminals[] = {
    "xterm",
    "uxterm",
    "gnome-terminal",
    "gnome-terminal-server",
    "org.gnome.terminal",
    "konsole",
    "org.kde.konsole",
    "xfce4-terminal",
    "kitty",
    "alacritty",
    "foot",
    "footclient",
    "wezterm",
    "org.wezfurlong.wezterm",
    "tilix",
    "com.gexperts.tilix",
    "terminator",
    "urxvt",
    "rxvt",
    "urxvt-unicode",
    "rxvt-unicode",
    "weston-terminal",
    "org.freedesktop.weston.wayland-terminal",
};

std::string lowerCase(std::string s) {
    // Only ASCII letters change, whatever the locale; other bytes, such as those of UTF-8
    // sequences, pass through.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return s;
}

} // namespace

PasteAfterHotkey::PasteAfterHotkey(Keystrokes& keystrokes, MenuItem& option, TrayIcon& tray)
    : m_keystrokes(keystrokes), m_option(option), m_tray(tray) {}

PasteKeys PasteAfterHotkey::keysFor(const std::string& appClass) {
    const std::string name = lowerCase(appClass);
    // The whole name must match: "XTerm" becomes "xterm" and is found, while "xterm2" or an empty
    // class gets Ctrl+V.
    const bool terminal =
        std::find(std::begin(kTerminals), std::end(kTerminals), name) != std::end(kTerminals);
    return terminal ? PasteKeys::CtrlShiftV : PasteKeys::CtrlV;
}

void PasteAfterHotkey::showAvailability() {
    if (!m_keystrokes.way().empty()) return;
    m_option.setEnabled(false);
    m_option.setToolTip(m_keystrokes.whyNot());
}

void PasteAfterHotkey::mnuPaste_Click() {
    if (!m_option.enabled()) return;
    m_option.setChecked(!m_option.checked());
}

void PasteAfterHotkey::afterCopy() {
    if (!m_option.checked() || !m_option.enabled()) return;
    const std::optional<FocusedWindow> to = m_keystrokes.focused();
    if (!to || to->ours) return;
    if (m_keystrokes.send(keysFor(to->appClass), *to) != Keystrokes::Sent::Refused) return;
    tellRefused();
}

void PasteAfterHotkey::aim() {
    m_aim.reset();
    if (!m_option.checked() || !m_option.enabled()) return;
    std::optional<FocusedWindow> to = m_keystrokes.focused();
    if (to && !to->ours) m_aim = std::move(to);
}

bool PasteAfterHotkey::pasteAtAim() {
    if (!m_aim) return true;
    const std::optional<FocusedWindow> now = m_keystrokes.focused();
    if (!now || now->ours) return false;
    const FocusedWindow to = *m_aim;
    m_aim.reset();
    if (now->id != to.id) return true;
    if (m_keystrokes.send(keysFor(to.appClass), to) == Keystrokes::Sent::Refused) tellRefused();
    return true;
}

void PasteAfterHotkey::tellRefused() {
    if (m_toldRefused) return;
    m_toldRefused = true;
    m_tray.showMessage(u"The desktop refused the keys Snipvault sends, so the text was copied but "
                       u"not pasted. Paste it with Ctrl+V; \"Paste after hotkey\" stays as you "
                       u"set it.");
}

} // namespace snipvault
