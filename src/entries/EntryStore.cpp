#include "entries/EntryStore.h"

#include "entries/ClipboardCopy.h"
#include "entries/ClipboardWatcher.h"
#include "entries/EntryButtons.h"
#include "entries/TrayIcon.h"
#include "platform/Clipboard.h"
#include "ui/SvForm.h"

namespace snipvault {

EntryStore::EntryStore(Clipboard& clipboard, SvForm& sv, ClipboardWatcher& watcher, TrayIcon& tray)
    : m_clipboard(clipboard), m_sv(sv), m_watcher(watcher), m_tray(tray) {}

void EntryStore::Text_Change(int index) {
    showSavedEntry(m_sv, index);
}

// The watcher's tick is part of the copy: a text it cannot confirm is copied once more.
void EntryStore::copyAndWatch(const TextBox& source) {
    if (!copyWithRetry(m_clipboard, source.text(), [this] { return m_watcher.Timer1_Timer(); }))
        m_tray.showMessage(kClipboardHeld);
}

void EntryStore::TextBut_Click(int index) {
    copyAndWatch(*m_sv.Text[index]);
}

void EntryStore::RecentBut_Click(int index) {
    copyAndWatch(*m_sv.Recent[index]);
}

// The next timer tick takes the text.
void EntryStore::mnuText_Click(int index) {
    if (!copyWithRetry(m_clipboard, m_sv.Text[index]->text())) m_tray.showMessage(kClipboardHeld);
}

} // namespace snipvault
