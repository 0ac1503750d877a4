#include "hotkeys/HotkeyWindowProc.h"

#include "entries/ClipboardCopy.h"
#include "hotkeys/HotkeyIds.h"
#include "ui/SvForm.h"

namespace snipvault {

HotkeyWindowProc::HotkeyWindowProc(WindowProcHook& hook, Clipboard& clipboard, SvForm& sv)
    : m_hook(hook), m_clipboard(clipboard), m_sv(sv) {}

std::intptr_t HotkeyWindowProc::HotkeyWndProc(const WindowMessage& m) {
    if (m.msg == kWmHotkey) copy(static_cast<std::int32_t>(m.wParam));
    return m_hook.callOld(OldWndProc, m);
}

const TextBox* HotkeyWindowProc::entryFor(long id) const {
    if (id >= 0 && id < SvForm::kSaved) return m_sv.Text[id];
    if (id >= kFirstRecentId && id < kFirstRecentId + SvForm::kRecent)
        return m_sv.Recent[id - kFirstRecentId];
    return nullptr;
}

// The text is read from the box now, unsaved edits included; a failed copy is dropped and the
// message still goes on.
bool HotkeyWindowProc::copy(long id) {
    const TextBox* box = entryFor(id);
    return box && copyWithRetry(m_clipboard, box->text());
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
