#include "hotkeys/HotkeyWindowProc.h"

#include "entries/ClipboardCopy.h"
#include "entries/TrayIcon.h"
#include "hotkeys/PasteAfterHotkey.h"
#include "platform/Hotkeys.h"
#include "ui/Decimal.h"
#include "ui/SvForm.h"

namespace snipvault {

HotkeyWindowProc::HotkeyWindowProc(Hotkeys& hotkeys, Clipboard& clipboard, SvForm& sv,
                                   TrayIcon& tray, PasteAfterHotkey& paste)
    : m_hotkeys(hotkeys), m_clipboard(clipboard), m_sv(sv), m_tray(tray), m_paste(paste) {}

void HotkeyWindowProc::HotkeyWndProc(int id) {
    if (id == kHistoryId) {
        if (m_openHistory) m_openHistory();
        return;
    }
    if (entryFor(id) && !copy(id)) tellNotCopied(id);
}

const TextBox* HotkeyWindowProc::entryFor(int id) const {
    if (id >= 0 && id < SvForm::kSaved) return m_sv.Text[id];
    if (id >= kFirstRecentId && id < kFirstRecentId + SvForm::kRecent)
        return m_sv.Recent[id - kFirstRecentId];
    return nullptr;
}

// The text is read from the box now, unsaved edits included.
bool HotkeyWindowProc::copy(int id) {
    const TextBox* box = entryFor(id);
    if (!box || !copyWithRetry(m_clipboard, box->text())) return false;
    announceCopy(*box);
    m_paste.afterCopy();
    return true;
}

// A hotkey's copy that fails twice is given up with a word to the user.
void HotkeyWindowProc::tellNotCopied(int id) {
    // Function keys count from 1, so id 20 reads "F1".
    const std::u16string key =
        id < kFirstRecentId ? m_sv.Hot[id]->text() : u"F" + decimal(id - kFirstRecentId + 1);
    m_tray.showMessage(u"Another program is holding the clipboard, so Ctrl+Shift+" + key +
                       u" did not copy its text. Try again in a moment.");
}

void HotkeyWindowProc::install() {
    if (m_installed) return;
    m_installed = true;
    // The callback captures this, so remove must run before the object is destroyed.
    m_hotkeys.listen([this](int id) { HotkeyWndProc(id); });
}

void HotkeyWindowProc::remove() {
    if (!m_installed) return;
    m_installed = false;
    m_hotkeys.stopListening();
}

} // namespace snipvault
