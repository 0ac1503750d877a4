#include "entries/EntryButtons.h"

#include "ui/SvForm.h"

namespace snipvault {

namespace {

constexpr std::size_t kCaptionLength = 10;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::u16string menuCaption(const std::u16string& text) {
    std::size_t length = kCaptionLength;
    // A character in two units that the cut would split is taken whole.
    if (text.size() > length && isHighSurrogate(text[length - 1]) && isLowSurrogate(text[length]))
        ++length;
    return text.substr(0, length);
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
