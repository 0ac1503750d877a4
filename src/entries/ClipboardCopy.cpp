#include "entries/ClipboardCopy.h"

#include "platform/Clipboard.h"
#include "ui/Form.h"

namespace snipvault {

namespace {

// How a copied text begins: its first line, cut after a word within the limit.
std::u16string beginning(const std::u16string& text) {
    constexpr std::size_t kMost = 40;
    std::u16string line = text.substr(0, text.find_first_of(u"\r\n"));
    if (line.size() <= kMost) return line;
    std::size_t cut = line.rfind(u' ', kMost);
    if (cut == std::u16string::npos || cut < kMost / 2) cut = kMost;
    if (cut > 0 && line[cut - 1] >= 0xD800 && line[cut - 1] < 0xDC00) --cut; // a pair kept whole
    return line.substr(0, cut) + u"\u2026";
}

} // namespace

bool copyWithRetry(Clipboard& clipboard, const std::u16string& text,
                   const std::function<bool()>& confirm) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!clipboard.setText(text)) continue;
        if (confirm && !confirm()) continue;
        return true;
    }
    return false;
}

std::u16string copiedWords(const TextBox& source) {
    std::u16string entry = source.accessibleName();
    if (!entry.empty() && entry[0] >= u'A' && entry[0] <= u'Z') entry[0] += u'a' - u'A';
    const std::u16string start = beginning(source.text());
    return u"Copied " + entry + (start.empty() ? u"" : u": " + start);
}

void announceCopy(const TextBox& source) {
    Form* form = source.owner();
    if (form && form->view()) form->view()->announce(copiedWords(source));
}

} // namespace snipvault
