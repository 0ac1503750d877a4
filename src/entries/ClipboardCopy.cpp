/*
 * Sets the text and then confirms it, at most twice; a failed confirm repeats the set too, not
 * just the confirm.
 */
#include "entries/ClipboardCopy.h"

#include "platform/Clipboard.h"

namespace snipvault {

bool copyWithRetry(Clipboard& clipboard, const std::u16string& text,
                   const std::function<bool()>& confirm) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!clipboard.SetText(text)) continue;
        if (confirm && !confirm()) continue;
        return true;
    }
    return false;
}

} // namespace snipvault
