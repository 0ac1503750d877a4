#include "hotkeys/HotkeyWindowProc.h"

#include "app/Program.h"
#include "hotkeys/HotkeyIds.h"

namespace snipvault {

HotkeyWindowProc::HotkeyWindowProc(Program& program) : m_program(program) {}

std::intptr_t HotkeyWindowProc::HotkeyWndProc(const WindowMessage& m) {
    if (m.msg == kWmHotkey) copy(static_cast<std::int32_t>(m.wParam));
    return m_program.ports.wndProc.callOld(m_program.OldWndProc, m);
}

const TextBox* HotkeyWindowProc::entryFor(long id) const {
    const SvForm& sv = m_program.sv();
    if (id >= 0 && id < SvForm::kSaved) return sv.Text[id];
    if (id >= kFirstRecentId && id < kFirstRecentId + SvForm::kRecent)
        return sv.Recent[id - kFirstRecentId];
    return nullptr;
}

// The text is read from the box now, unsaved edits included. One more try when the clipboard is
// held open; a second failure is dropped and the message still goes on.
void HotkeyWindowProc::copy(long id) {
    const TextBox* box = entryFor(id);
    if (!box) return;
    Clipboard& clipboard = m_program.ports.clipboard;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (clipboard.Clear() && clipboard.SetText(box->text())) return;
}

void HotkeyWindowProc::install() {
    if (m_program.OldWndProc == 0) m_program.OldWndProc = m_program.ports.wndProc.install(*this);
}

void HotkeyWindowProc::remove() {
    if (m_program.OldWndProc == 0) return;
    m_program.ports.wndProc.restore(m_program.OldWndProc);
    m_program.OldWndProc = 0;
}

} // namespace snipvault
