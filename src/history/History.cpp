#include "history/History.h"

#include <algorithm>

namespace snipvault {
namespace {

std::size_t bytesOf(const std::u16string& text) {
    return text.size() * sizeof(char16_t);
}

char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool containsFolded(const std::u16string& text, const std::u16string& word) {
    auto same = [](char16_t a, char16_t b) { return folded(a) == folded(b); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

std::vector<std::u16string> wordsOf(const std::u16string& query) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : query) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

} // namespace

void History::setKeeping(Keeping k) {
    m_keeping = k;
    if (k == Keeping::Off) clear();
}

void History::setLimits(Limits limits) {
    m_limits = limits;
    trim();
    changed();
}

void History::record(const std::u16string& text, std::int64_t now) {
    if (m_keeping == Keeping::Off || text.empty()) return;
    std::erase_if(m_entries, [&](const HistoryEntry& e) { return e.text == text; });
    m_entries.insert(m_entries.begin(), HistoryEntry{m_nextId++, text, now});
    trim();
    changed();
}

const HistoryEntry* History::find(std::int64_t id) const {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [id](const HistoryEntry& e) { return e.id == id; });
    return it == m_entries.end() ? nullptr : &*it;
}

std::vector<const HistoryEntry*> History::search(const std::u16string& query) const {
    const std::vector<std::u16string> words = wordsOf(query);
    std::vector<const HistoryEntry*> found;
    for (const HistoryEntry& e : m_entries) {
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::u16string& w) { return containsFolded(e.text, w); }))
            found.push_back(&e);
    }
    return found;
}

void History::remove(std::int64_t id) {
    if (std::erase_if(m_entries, [id](const HistoryEntry& e) { return e.id == id; })) changed();
}

void History::clear() {
    if (m_entries.empty()) return;
    m_entries.clear();
    changed();
}

void History::trim() {
    std::size_t bytes = 0, kept = 0;
    for (const HistoryEntry& e : m_entries) {
        if (kept == m_limits.texts || bytes + bytesOf(e.text) > m_limits.bytes) break;
        bytes += bytesOf(e.text);
        ++kept;
    }
    m_entries.resize(kept);
}

void History::changed() {
    if (m_changed) m_changed();
}

} // namespace snipvault
