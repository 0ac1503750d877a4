/*
 * Carries the saved and recent texts over to their buttons and menu items. showSavedEntry handles
 * one entry in both directions, while showFilledEntries only switches entries on and leaves
 * tooltips alone.
 */
#include "entries/EntryButtons.h"

#include "ui/SvForm.h"

namespace snipvault {

namespace {
constexpr std::size_t kCaptionLength = 10;
}

std::u16string menuCaption(const std::u16string& text) {
    // A shorter text comes back whole; of 12 UTF-16 units the last two are dropped.
    return text.substr(0, kCaptionLength);
}

void showSavedEntry(SvForm& sv, int index) {
    const std::u16string& text = sv.Text[index]->text();
    sv.mnuText[index]->setCaption(text.empty() ? u"[No Text]" : menuCaption(text));
    sv.TextBut[index]->setEnabled(!text.empty());
    sv.TextBut[index]->setToolTip(text);
}

void showFilledEntries(SvForm& sv) {
    for (int n = 0; n < SvForm::kSaved; ++n) {
        const std::u16string& text = sv.Text[n]->text();
        if (text.empty()) continue;
        sv.TextBut[n]->setEnabled(true);
        sv.mnuText[n]->setCaption(menuCaption(text));
    }
    for (int n = 0; n < SvForm::kRecent; ++n)
        if (!sv.Recent[n]->text().empty()) sv.RecentBut[n]->setEnabled(true);
}

} // namespace snipvault
