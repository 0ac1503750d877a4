#include "platform/fake/FakeHistoryStore.h"

namespace snipvault::fake {

HistoryStore::Opened FakeHistoryStore::open() {
    if (opens == Opened::Unwritable) return opens;
    if (opens == Opened::SetAside) kept.clear();
    isOpen = exists = true;
    return opens;
}

std::vector<KeptText> FakeHistoryStore::load() {
    return isOpen ? kept : std::vector<KeptText>{};
}

bool FakeHistoryStore::put(const KeptText& text, const std::vector<std::u16string>& dropped) {
    if (!writable()) return false;
    std::erase_if(kept, [&](const KeptText& k) { return k.text == text.text; });
    kept.insert(kept.begin(), text);
    for (const std::u16string& old : dropped)
        std::erase_if(kept, [&](const KeptText& k) { return k.text == old; });
    return true;
}

bool FakeHistoryStore::remove(const std::vector<std::u16string>& texts) {
    if (!writable()) return false;
    for (const std::u16string& old : texts)
        std::erase_if(kept, [&](const KeptText& k) { return k.text == old; });
    return true;
}

bool FakeHistoryStore::clear() {
    if (!writable()) return false;
    kept.clear();
    return true;
}

bool FakeHistoryStore::deleteFile() {
    isOpen = exists = false;
    kept.clear();
    return true;
}

} // namespace snipvault::fake
