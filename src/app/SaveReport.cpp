/*
 * Turns the outcome of a save into at most one message and remembers the failure last told. That
 * memory lets a repeated failure stay silent under Asked::Again, and lets the first full save
 * afterwards report the recovery.
 */
#include "app/SaveReport.h"

#include "entries/TrayIcon.h"
#include "platform/Dialogs.h"
#include "platform/Tray.h"

namespace snipvault {

namespace {
constexpr char16_t kTriedAgain[] = u" Saving is tried again at the next change and the next Save.";
}

SaveReport::SaveReport(Tray& tray, TrayIcon& icon, Dialogs& dialogs)
    : m_tray(tray), m_icon(icon), m_dialogs(dialogs) {}

std::u16string SaveReport::failureText(const SaveResult& result) {
    // Texts are tested first, so when both parts failed only the loss of the texts is told.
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

void SaveReport::show(const std::u16string& text) {
    if (m_tray.available())
        m_icon.showMessage(text);
    else
        m_dialogs.MsgBox(text, kMbIconExclamation, u"Snipvault");
}

} // namespace snipvault
