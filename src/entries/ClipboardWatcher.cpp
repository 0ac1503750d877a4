#include "entries/ClipboardWatcher.h"

#include "entries/EntryButtons.h"
#include "entries/TrayIcon.h"
#include "history/History.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "ui/Controls.h"
#include "ui/SvForm.h"

namespace snipvault {

ClipboardWatcher::ClipboardWatcher(Clipboard& clipboard, SvForm& sv, TrayIcon& tray,
                                   History& history, Clock& clock, std::function<bool()> save)
    : m_clipboard(clipboard), m_sv(sv), m_tray(tray), m_history(history), m_clock(clock),
      m_save(std::move(save)) {}

void ClipboardWatcher::restWhenIdle(Timer& timer) {
    // Each change told of is looked at soon, not at the next second, so two texts copied within
    // a second are both taken.
    if (!m_clipboard.watchChanges([this] {
            wake();
            if (m_timer) m_timer->tickSoon();
        }))
        return;
    m_timer = &timer;
}

void ClipboardWatcher::wake() {
    m_changed = true;
    if (m_timer) m_timer->setEnabled(true);
}

bool ClipboardWatcher::Timer1_Timer() {
    m_changed = false;
    m_readFailed = false;
    const bool ok = tick();
    // A tray icon the shell has not taken yet is tried again at the next ticks.
    if (m_timer && ok && !m_readFailed && !m_changed && !m_iconAlert && !m_tray.waitingForShell())
        m_timer->setEnabled(false);
    return ok;
}

bool ClipboardWatcher::tick() {
    SvForm& sv = m_sv;
    Clipboard& clipboard = m_clipboard;
    std::optional<bool> hasText = clipboard.holds(ClipboardKind::Text);
    if (!hasText) return false;
    if (!*hasText) {
        sv.Current->setText(u"");
        return true;
    }
    // The one read of the tick: what it found is what the rest of the tick compares and takes.
    // A text we cannot read, an over-long one and one its owner marked secret leave everything
    // as it was. An over-long text need not even be read whole.
    std::optional<ClipboardText> read = clipboard.textUpTo(kLengthLimit);
    m_readFailed = !read;
    if (!read || read->tooLong() || clipboard.textIsPrivate()) return true;

    const std::u16string& text = *read->text;
    if (text != sv.Current->text()) {
        takeNewText(text);
    } else if (m_iconAlert) {
        m_tray.switchTo(*sv.icon1);
        m_iconAlert = false;
    }
    showFilledEntries(sv);
    return true;
}

void ClipboardWatcher::takeNewText(const std::u16string& text) {
    SvForm& sv = m_sv;
    m_tray.switchTo(*sv.icon2);
    m_iconAlert = true;
    sv.Current->setText(text);

    // The previous slot-0 text is kept only when it stands nowhere else. The list's texts move
    // down; the last one falls off.
    if (previousSlot0Covered()) {
        sv.Recent[0]->setText(sv.Current->text());
    } else {
        std::u16string carried = sv.Recent[0]->exchangeText(sv.Current->text());
        for (int i = 1; i < SvForm::kRecent; ++i)
            carried = sv.Recent[i]->exchangeText(std::move(carried));
    }
    m_history.record(text, m_clock.now());

    // A failed save is the saver's to report; the tick goes on.
    if (sv.SaveEach->checked()) m_save();
}

bool ClipboardWatcher::previousSlot0Covered() const {
    const SvForm& sv = m_sv;
    const std::u16string& previous = sv.Recent[0]->text();
    for (const TextBox* saved : sv.Text)
        if (saved->text() == previous) return true;
    for (int i = 1; i < SvForm::kRecent; ++i)
        if (sv.Recent[i]->text() == previous) return true;
    return false;
}

} // namespace snipvault
