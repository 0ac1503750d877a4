#include "hotkeys/HotkeyWindowProc.h"

#include "entries/ClipboardCopy.h"
#include "entries/TrayIcon.h"
#include "hotkeys/HotkeyIds.h"
#include "ui/Decimal.h"
#include "ui/SvForm.h"

namespace snipvault {

HotkeyWindowProc::HotkeyWindowProc(WindowProcHook& hook, Clipboard& clipboard, SvForm& sv,
                                   TrayIcon& tray)
    : m_hook(hook), m_clipboard(clipboard), m_sv(sv), m_tray(tray) {}

std::intptr_t HotkeyWindowProc::HotkeyWndProc(const WindowMessage& m) {
    if (m.msg == kWmHotkey) {
        const long id = static_cast<std::int32_t>(m.wParam);
        if (entryFor(id) && !copy(id)) tellNotCopied(id);
    }
    return m_hook.callOld(OldWndProc, m);
}

const TextBox* HotkeyWindowProc::entryFor(long id) const {
    if (id >= 0 && id < SvForm::kSaved) return m_sv.Text[id];
    if (id >= kFirstRecentId && id < kFirstRecentId + SvForm::kRecent)
        return m_sv.Recent[id - kFirstRecentId];
    return nullptr;
}

// The text is read from the box now, unsaved edits included.
bool HotkeyWindowProc::copy(long id) {
    const TextBox* box = entryFor(id);
    return box && copyWithRetry(m_clipboard, box->text());
}

// A hotkey's copy that fails twice is given up with a word to the user.
void HotkeyWindowProc::tellNotCopied(long id) {
    const std::u16string key =
        id < kFirstRecentId ? m_sv.Hot[id]->text() : u"F" + decimal(id - kFirstRecentId + 1);
    m_tray.showMessage(u"Another program is holding the clipboard, so Ctrl+Shift+" + key +
                       u" did not copy its text. Try again in a moment.");
}

void HotkeyWindowProc::install() {
    if (OldWndProc == 0) OldWndProc = m_hook.install(*this);
}

void HotkeyWindowProc::remove() {
    if (OldWndProc == 0) return;
    m_hook.restore(OldWndProc);
    OldWndProc = 0;
}

} // namespace snipvault
