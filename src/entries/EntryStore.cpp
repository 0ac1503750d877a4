#include "entries/EntryStore.h"

#include "app/Program.h"
#include "entries/ClipboardWatcher.h"

namespace snipvault {

namespace {
constexpr std::size_t kCaptionLength = 10;
}

EntryStore::EntryStore(Program& program, ClipboardWatcher& watcher)
    : m_program(program), m_watcher(watcher) {}

std::u16string EntryStore::menuCaption(const std::u16string& text) {
    return text.substr(0, kCaptionLength);
}

void EntryStore::Text_Change(int index) {
    SvForm& sv = m_program.sv();
    const std::u16string& text = sv.Text[index]->text();
    if (text.empty()) {
        sv.mnuText[index]->setCaption(u"[No Text]");
        sv.TextBut[index]->setEnabled(false);
    } else {
        sv.mnuText[index]->setCaption(menuCaption(text));
        sv.TextBut[index]->setEnabled(true);
    }
    sv.TextBut[index]->setToolTip(text);
}

// One retry of the whole sequence when the clipboard is held open; a second failure just stops.
void EntryStore::copyAndWatch(const TextBox& source) {
    Clipboard& clipboard = m_program.ports.clipboard;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!clipboard.Clear()) continue;
        if (!clipboard.SetText(source.text())) continue;
        if (!m_watcher.Timer1_Timer()) continue;
        return;
    }
}

void EntryStore::TextBut_Click(int index) { copyAndWatch(*m_program.sv().Text[index]); }

void EntryStore::RecentBut_Click(int index) { copyAndWatch(*m_program.sv().Recent[index]); }

// The next timer tick takes the text; a failed clear does not stop the copy.
void EntryStore::mnuText_Click(int index) {
    Clipboard& clipboard = m_program.ports.clipboard;
    clipboard.Clear();
    clipboard.SetText(m_program.sv().Text[index]->text());
}

} // namespace snipvault
