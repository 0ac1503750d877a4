#include "app/SaveReport.h"

#include "entries/TrayIcon.h"
#include "platform/Dialogs.h"
#include "platform/Tray.h"
#include "platform/Utf8.h"

namespace snipvault {

namespace {
constexpr char16_t kTriedAgain[] = u" Saving is tried again at the next change and the next Save.";
} // namespace

std::u16string SaveReport::named(const std::string& path) {
    return u"\"" + utf8ToUtf16(path) + u"\"";
}

SaveReport::SaveReport(Tray& tray, TrayIcon& icon, Dialogs& dialogs)
    : m_tray(tray), m_icon(icon), m_dialogs(dialogs) {}

std::u16string SaveReport::failureText(const SaveResult& result) {
    if (result.unreadableStore)
        return u"Your texts could not be saved: your svlt.ini is there but cannot be read, so "
               u"nothing is saved over it. Give yourself permission to read and write it, or "
               u"move it away.";
    if (!result.texts) return u"Your texts could not be saved. The last stored copy is kept.";
    if (!result.settings)
        return u"Your texts were saved, but your settings (hotkey characters, options and window "
               u"places) could not be written. The last stored ones are kept.";
    return {};
}

bool SaveReport::tell(const SaveResult& result, Asked asked) {
    const std::u16string failure = failureText(result);
    if (failure.empty()) {
        const bool wasFailing = m_failing.has_value();
        m_failing.reset();
        if (wasFailing && asked != Asked::AtEnd && asked != Asked::AtEndQuietly)
            show(u"Saving works again; your texts and settings are stored.");
        return true;
    }
    // Equal only when the same failure text is remembered. A texts failure followed by a settings
    // failure is therefore told anew even under Asked::Again.
    const bool toldAlready = m_failing == failure;
    // Marked before anything is shown: a box runs the event loop, and the ticks go on under it.
    m_failing = failure;
    switch (asked) {
    case Asked::ByUser:
        show(failure + kTriedAgain);
        break;
    case Asked::Again:
        if (!toldAlready) show(failure + kTriedAgain);
        break;
    case Asked::AtEnd:
        // Goes to the box directly, not through show(), which would choose a balloon where there
        // is a tray.
        m_dialogs.MsgBox(failure +
                             u" Snipvault ends now; what changed since the last save is lost.",
                         kMbIconExclamation, u"Snipvault");
        break;
    case Asked::AtEndQuietly:
        break;
    }
    return false;
}

void SaveReport::tellStore(const StoreNews& news, Asked asked) {
    std::u16string text;
    auto add = [&text](const std::u16string& paragraph) {
        if (!text.empty()) text += u"\n\n";
        text += paragraph;
    };
    if (news.tookIn && !m_toldTookIn)
        add(u"Another copy of Snipvault, or a sync tool, saved texts into your svlt.ini; they are "
            u"now in your window beside yours.");
    m_toldTookIn = m_toldTookIn || news.tookIn;
    for (const std::string& copy : news.conflictCopies)
        add(u"Another copy of Snipvault, or a sync tool, changed saved texts in your svlt.ini "
            u"that you had changed too. Yours are kept; its whole store is kept as " +
            named(copy) + u", where you can take back what you need.");
    if (!news.incompleteCopy.empty())
        add(u"Your svlt.ini ended before its last text, as a file still being written does. "
            u"Snipvault read what was there and kept the file as it was as " +
            named(news.incompleteCopy) + u" before saving over it.");
    if (text.empty()) return;
    if (asked == Asked::AtEnd)
        m_dialogs.MsgBox(text, kMbIconInformation, u"Snipvault");
    else if (asked != Asked::AtEndQuietly)
        show(text);
}

void SaveReport::show(const std::u16string& text) {
    if (m_tray.available())
        m_icon.showMessage(text);
    else
        m_dialogs.MsgBox(text, kMbIconExclamation, u"Snipvault");
}

} // namespace snipvault
