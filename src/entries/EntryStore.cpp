#include "entries/EntryStore.h"

#include "entries/ClipboardCopy.h"
#include "entries/ClipboardWatcher.h"
#include "entries/EntryButtons.h"
#include "entries/TrayIcon.h"
#include "platform/Clipboard.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {

// Format sums of the clipboard check after which the last text goes back on the clipboard:
// nothing known on it, or rich text together with a picture.
bool putsBack(int formatSum) {
    return formatSum == 0 || formatSum >= 10;
}

} // namespace

EntryStore::EntryStore(Clipboard& clipboard, SvForm& sv, ClipboardWatcher& watcher, TrayIcon& tray)
    : m_clipboard(clipboard), m_sv(sv), m_watcher(watcher), m_tray(tray) {}

void EntryStore::Text_Change(int index) {
    showSavedEntry(m_sv, index);
}

// The watcher's tick is part of the copy: a text it cannot confirm is copied once more.
void EntryStore::copyAndWatch(const TextBox& source) {
    if (!copyWithRetry(m_clipboard, source.text(), [this] { return m_watcher.Timer1_Timer(); }))
        m_tray.showMessage(kClipboardHeld);
    else
        announceCopy(source);
}

void EntryStore::TextBut_Click(int index) {
    copyAndWatch(*m_sv.Text[index]);
}

void EntryStore::RecentBut_Click(int index) {
    copyAndWatch(*m_sv.Recent[index]);
}

// The next timer tick takes the text.
void EntryStore::mnuText_Click(int index) {
    if (!copyWithRetry(m_clipboard, m_sv.Text[index]->text()))
        m_tray.showMessage(kClipboardHeld);
    else
        announceCopy(*m_sv.Text[index]);
}

void EntryStore::putBackLastText() {
    struct Weighted {
        ClipboardKind kind;
        int weight;
    };
    static constexpr Weighted kFormats[] = {{ClipboardKind::Text, 1},
                                            {ClipboardKind::Bitmap, 2},
                                            {ClipboardKind::IndependentBitmap, 4},
                                            {ClipboardKind::RichText, 8}};
    int sum = 0;
    for (const Weighted& f : kFormats) {
        auto present = m_clipboard.holds(f.kind);
        if (!present) return;
        if (*present) sum += f.weight;
    }
    if (!putsBack(sum)) return;
    if (!m_clipboard.setText(m_sv.Current->text())) return;
    m_sv.Recent[0]->setText(m_sv.Current->text());
}

} // namespace snipvault
