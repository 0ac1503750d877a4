#include "ui/HistoryWindow.h"

#include "platform/Dialogs.h"
#include "platform/WindowSystem.h"
#include "ui/Decimal.h"
#include "ui/HistoryForm.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {

constexpr int kPageRows = 10;
// The paste timer's ticks before a paste whose window never got the focus back is given up.
constexpr int kPasteTicks = 30;
constexpr std::size_t kRowMost = 120;
constexpr std::int64_t kDay = 86400;

std::int64_t dayOf(std::int64_t seconds) {
    return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

std::u16string twoDigits(int n) {
    return (n < 10 ? u"0" : u"") + decimal(n);
}

// The calendar date of a day counted from 1970-01-01, as "2026-12-28".
std::u16string dateOf(std::int64_t day) {
    const std::int64_t z = day + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return decimal(y) + u"-" + twoDigits(m) + u"-" + twoDigits(d);
}

bool blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

std::u16string countText(std::size_t n, bool filtered) {
    if (n == 0) return filtered ? u"No text matches" : u"The history is empty";
    const std::u16string count = decimal(static_cast<int>(n)) + (n == 1 ? u" text" : u" texts");
    return filtered ? count + (n == 1 ? u" matches" : u" match") : count;
}

} // namespace

HistoryWindow::HistoryWindow(WindowSystem& windows, History& history, Dialogs& dialogs, SvForm& sv,
                             Clock clock, Actions actions)
    : m_windows(windows), m_history(history), m_dialogs(dialogs), m_sv(sv),
      m_clock(std::move(clock)), m_actions(std::move(actions)) {}

HistoryWindow::~HistoryWindow() {
    unload();
}

std::u16string HistoryWindow::ageText(std::int64_t time, std::int64_t now, int utcOffset) {
    const std::int64_t ago = now - time;
    if (ago < 60) return u"now";
    if (ago < 3600) return decimal(static_cast<int>(ago / 60)) + u" min";
    const std::int64_t days = dayOf(now + utcOffset) - dayOf(time + utcOffset);
    if (days == 0) return decimal(static_cast<int>(ago / 3600)) + u" h";
    if (days == 1) return u"yesterday";
    if (days < 7) return decimal(static_cast<int>(days)) + u" days";
    return dateOf(dayOf(time + utcOffset));
}

std::u16string HistoryWindow::rowText(const std::u16string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        std::size_t first = start;
        while (first < end && blank(text[first]))
            ++first;
        if (first < end) {
            std::u16string line = text.substr(first, end - first);
            for (char16_t& c : line)
                if (c == u'\t') c = u' ';
            if (line.size() <= kRowMost) return line;
            std::size_t cut = kRowMost;
            if (line[cut - 1] >= 0xD800 && line[cut - 1] < 0xDC00) --cut; // a pair kept whole
            return line.substr(0, cut) + u"\u2026";
        }
        start = end + 1;
    }
    return {};
}

HistoryForm& HistoryWindow::form() {
    if (!m_form) {
        m_form = std::make_unique<HistoryForm>();
        wire(*m_form);
        if (!m_noWindows) m_windows.attach(*m_form);
    }
    return *m_form;
}

void HistoryWindow::wire(HistoryForm& f) {
    f.Search->Change = [this] { refresh(true); };
    f.List->DblClick = [this] { copySelected(); };
    f.List->DeleteKey = [this] { deleteSelected(); };
    f.cmdCopy->Click = [this] { copySelected(); };
    f.cmdDelete->Click = [this] { deleteSelected(); };
    f.cmdClear->Click = [this] { clearAll(); };
    f.cmdMakeSaved->Click = [this] { pickSlot(); };
    for (int i = 0; i < HistoryForm::kSlots; ++i)
        f.mnuSlot[i]->Click = [this, i] { makeSaved(i); };
    f.KeyPreview = [this](Control* focus, Key key, int shift) {
        return keyDown(focus, key, shift);
    };
    f.CloseRequested = [this] { close(); };
    f.Unload = [this](bool& cancel) {
        cancel = true;
        close();
    };
    f.PasteTimer.Tick = [this] { pasteTick(); };
}

void HistoryWindow::open() {
    HistoryForm& f = form();
    if (m_actions.aimPaste && !f.visible()) m_actions.aimPaste();
    f.PasteTimer.setEnabled(false);
    // The window opens with every text; the count is told only once the user filters.
    m_opening = true;
    f.Search->setText(u"");
    m_opening = false;
    refresh(false);
    f.List->setSelected(0);
    showKeeping();
    // Over the main window also when that is kept on top.
    f.setTopmost(m_sv.topmost());
    f.Show();
    if (f.view()) f.view()->setForeground();
    f.Search->setFocus();
}

void HistoryWindow::close() {
    if (m_form) m_form->Hide();
}

void HistoryWindow::unload() {
    if (!m_form) return;
    m_form->Hide();
    if (!m_noWindows) m_windows.detach(*m_form);
    m_form.reset();
}

void HistoryWindow::historyChanged() {
    if (m_form && m_form->visible()) refresh(false);
}

void HistoryWindow::leaveWindows() {
    m_noWindows = true;
    if (m_form) m_form->setView(nullptr);
}

// The rows follow the search; the selection stays on the text it was on where that still shows,
// else on the first row.
void HistoryWindow::refresh(bool tell) {
    HistoryForm& f = form();
    const HistoryEntry* was = selectedEntry();
    const std::int64_t wasId = was ? was->id : 0;
    const std::vector<const HistoryEntry*> found = m_history.search(f.Search->text());
    const std::int64_t now = m_clock.now();
    const int offset = m_clock.utcOffset(now);
    std::vector<ListBox::Row> rows;
    rows.reserve(found.size());
    m_ids.clear();
    int select = 0;
    for (const HistoryEntry* e : found) {
        if (e->id == wasId) select = static_cast<int>(m_ids.size());
        m_ids.push_back(e->id);
        rows.push_back({rowText(e->text), ageText(e->time, now, offset)});
    }
    f.List->setRows(std::move(rows));
    f.List->setSelected(select);
    const bool empty = found.empty();
    f.cmdCopy->setEnabled(!empty);
    f.cmdDelete->setEnabled(!empty);
    f.cmdMakeSaved->setEnabled(!empty);
    f.cmdClear->setEnabled(!m_history.entries().empty());
    if (tell && !m_opening) announce(countText(found.size(), !f.Search->text().empty()));
}

void HistoryWindow::showKeeping() {
    Label& note = *form().Note;
    std::u16string text;
    switch (m_history.keeping()) {
    case History::Keeping::File:
        break;
    case History::Keeping::RunOnly:
        text = u"Kept for this run only, not written to this machine.";
        break;
    case History::Keeping::Off:
        text = u"The history is off: the texts you copy are not kept.";
        break;
    }
    note.setCaption(text);
    note.setVisible(!text.empty());
}

bool HistoryWindow::keyDown(Control* focus, Key key, int shift) {
    HistoryForm& f = *m_form;
    if (shift & (kCtrlDown | kAltDown)) return false;
    const bool inSearch = focus == f.Search;
    const bool inList = focus == f.List;
    switch (key) {
    case Key::Escape:
        close();
        return true;
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown: {
        if (!inSearch && !inList) return false;
        const int step = key == Key::Up || key == Key::Down ? 1 : kPageRows;
        f.List->moveSelection(key == Key::Up || key == Key::PageUp ? -step : step);
        return true;
    }
    case Key::Delete:
        // In the search box Delete edits its words; with no words there it removes the text.
        if (!inList && !(inSearch && f.Search->text().empty())) return false;
        deleteSelected();
        return true;
    case Key::Enter:
        if (!inList) return false;
        copySelected();
        return true;
    case Key::Other:
    case Key::F2:
        return false;
    }
    return false;
}

const HistoryEntry* HistoryWindow::selectedEntry() const {
    if (!m_form) return nullptr;
    const int row = m_form->List->selected();
    if (row < 0 || row >= static_cast<int>(m_ids.size())) return nullptr;
    return m_history.find(m_ids[static_cast<std::size_t>(row)]);
}

void HistoryWindow::copySelected() {
    const HistoryEntry* e = selectedEntry();
    if (!e) return;
    const std::u16string text = e->text;
    if (!m_actions.copy || !m_actions.copy(text)) {
        m_dialogs.tell(u"Another program is holding the clipboard, so the text was not copied. "
                       u"Try again in a moment.",
                       Severity::Warning, u"Snipvault");
        return;
    }
    announce(u"Copied: " + rowText(text));
    close();
    if (!m_actions.pasteStep) return;
    m_pasteTicks = 0;
    m_form->PasteTimer.setEnabled(true);
}

void HistoryWindow::pasteTick() {
    if (!m_form) return;
    if (m_form->visible() || m_actions.pasteStep() || ++m_pasteTicks >= kPasteTicks)
        m_form->PasteTimer.setEnabled(false);
}

void HistoryWindow::deleteSelected() {
    const HistoryEntry* e = selectedEntry();
    if (!e) return;
    const int row = m_form->List->selected();
    m_history.remove(e->id);
    refresh(false);
    m_form->List->setSelected(row);
    announce(u"Deleted. " + countText(m_ids.size(), !m_form->Search->text().empty()));
}

void HistoryWindow::clearAll() {
    if (m_history.entries().empty()) return;
    if (m_dialogs.ask(u"Delete every text in the history? This cannot be undone. Your saved texts "
                      u"stay as they are.",
                      Choices::YesNo, u"Clear history") != Choice::Yes)
        return;
    m_history.clear();
    refresh(false);
    announce(u"The history is empty");
}

// The slots are offered with what each holds now, so the user sees what a choice replaces.
void HistoryWindow::pickSlot() {
    HistoryForm& f = *m_form;
    if (!selectedEntry()) return;
    for (int i = 0; i < HistoryForm::kSlots; ++i) {
        const std::u16string held = rowText(m_sv.Text[i]->text());
        f.mnuSlot[i]->setCaption(u"&" + decimal((i + 1) % 10) + u"  " +
                                 (held.empty() ? u"[No Text]" : held));
    }
    if (f.view()) f.view()->popupMenu(*f.mnuSlots);
}

void HistoryWindow::makeSaved(int slot) {
    const HistoryEntry* e = selectedEntry();
    if (!e || slot < 0 || slot >= HistoryForm::kSlots) return;
    const std::u16string text = e->text;
    TextBox& box = *m_sv.Text[slot];
    if (box.text() == text) return;
    if (!box.text().empty()) {
        if (m_dialogs.ask(u"Saved text " + decimal(slot + 1) + u" holds \"" + rowText(box.text()) +
                              u"\". Replace it?",
                          Choices::YesNo, u"Make saved text") != Choice::Yes)
            return;
    }
    box.setText(text);
    announce(u"Saved text " + decimal(slot + 1) + u": " + rowText(text));
}

void HistoryWindow::announce(const std::u16string& text) {
    if (m_form && m_form->view()) m_form->view()->announce(text);
}

} // namespace snipvault
