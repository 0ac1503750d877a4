#include "history/History.h"

#include "history/TextSearch.h"
#include "platform/HistoryStore.h"

#include <algorithm>
#include <utility>

namespace snipvault {
namespace {

std::size_t bytesOf(const std::u16string& text) {
    return text.size() * sizeof(char16_t);
}

// The folded copy, or "" when folding changes nothing, which keeps a text without capitals once.
std::u16string foldedCopy(const std::u16string& text) {
    std::u16string f = folded(text);
    return f == text ? std::u16string() : f;
}

} // namespace

void History::setKeeping(Keeping k, Why why) {
    const Keeping was = m_keeping;
    if (was == Keeping::File && k != Keeping::File && m_store) m_store->close();
    m_keeping = k;
    m_why = why;
    if (k == Keeping::Off) clear();
    if (k == Keeping::File && was != Keeping::File) openFile();
}

void History::openFile() {
    if (!m_store) {
        m_keeping = Keeping::RunOnly;
        m_why = Why::NoDatabase;
        return;
    }
    const HistoryStore::Opened opened = m_store->open();
    if (opened == HistoryStore::Opened::Unwritable) {
        m_keeping = Keeping::RunOnly;
        m_why = Why::FolderNotWritable;
        return;
    }
    if (opened == HistoryStore::Opened::SetAside) m_damaged = m_store->setAsideAs();
    takeInFile();
}

// The file's texts below this run's own, which are written to it first so that it holds them.
void History::takeInFile() {
    bool ok = true;
    for (auto it = m_entries.rbegin(); ok && it != m_entries.rend(); ++it)
        ok = m_store->put({it->text, it->time}, {});
    if (!ok) return written(false);
    m_entries.clear();
    m_folded.clear();
    for (KeptText& kept : m_store->load()) {
        m_entries.push_back({m_nextId++, std::move(kept.text), kept.time});
        m_folded.push_back(foldedCopy(m_entries.back().text));
    }
    const std::vector<std::u16string> dropped = trim();
    if (!dropped.empty()) written(m_store->remove(dropped));
    changed();
}

void History::setLimits(Limits limits) {
    m_limits = limits;
    const std::vector<std::u16string> dropped = trim();
    if (m_keeping == Keeping::File && !dropped.empty()) written(m_store->remove(dropped));
    changed();
}

void History::record(const std::u16string& text, std::int64_t now) {
    if (m_keeping == Keeping::Off || text.empty()) return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text == text) {
            eraseAt(i);
            break;
        }
    insertTop(HistoryEntry{m_nextId++, text, now});
    const std::vector<std::u16string> dropped = trim();
    if (m_keeping == Keeping::File) written(m_store->put({text, now}, dropped));
    changed();
}

const HistoryEntry* History::find(std::int64_t id) const {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [id](const HistoryEntry& e) { return e.id == id; });
    return it == m_entries.end() ? nullptr : &*it;
}

std::vector<const HistoryEntry*> History::search(const std::u16string& query) const {
    const std::vector<std::u16string> words = foldedWords(query);
    std::vector<const HistoryEntry*> found;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (containsAll(m_folded[i].empty() ? m_entries[i].text : m_folded[i], words))
            found.push_back(&m_entries[i]);
    return found;
}

void History::remove(std::int64_t id) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id != id) continue;
        const std::u16string text = m_entries[i].text;
        eraseAt(i);
        if (m_keeping == Keeping::File) written(m_store->remove({text}));
        changed();
        return;
    }
}

void History::clear() {
    if (m_keeping == Keeping::File) written(m_store->clear());
    if (m_entries.empty()) return;
    m_entries.clear();
    m_folded.clear();
    changed();
}

bool History::deleteKept() {
    const Keeping was = m_keeping;
    if (was == Keeping::File) m_keeping = Keeping::RunOnly;
    clear();
    if (!m_store) return true;
    const bool deleted = m_store->deleteFile();
    if (was == Keeping::File) setKeeping(Keeping::File);
    return deleted;
}

std::string History::filePath() const {
    return m_store ? m_store->path() : std::string();
}

std::string History::takeDamaged() {
    return std::exchange(m_damaged, {});
}

// The newest that fit both limits stay. A text larger than the whole history cannot be kept; it
// goes alone, so one huge copy does not empty the history.
std::vector<std::u16string> History::trim() {
    std::vector<std::u16string> dropped;
    std::size_t bytes = 0, kept = 0;
    bool full = false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::size_t size = bytesOf(m_entries[i].text);
        if (size <= m_limits.bytes && !full)
            full = kept == m_limits.texts || bytes + size > m_limits.bytes;
        if (size > m_limits.bytes || full) {
            dropped.push_back(std::move(m_entries[i].text));
            continue;
        }
        bytes += size;
        if (kept != i) {
            m_entries[kept] = std::move(m_entries[i]);
            m_folded[kept] = std::move(m_folded[i]);
        }
        ++kept;
    }
    m_entries.resize(kept);
    m_folded.resize(kept);
    return dropped;
}

void History::insertTop(HistoryEntry entry) {
    m_folded.insert(m_folded.begin(), foldedCopy(entry.text));
    m_entries.insert(m_entries.begin(), std::move(entry));
}

void History::eraseAt(std::size_t i) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    m_folded.erase(m_folded.begin() + static_cast<std::ptrdiff_t>(i));
}

// A change the file did not take: it holds what it held before, and is written no more this run.
void History::written(bool ok) {
    if (ok || m_keeping != Keeping::File) return;
    m_store->close();
    m_keeping = Keeping::RunOnly;
    m_why = Why::WriteFailed;
    if (m_writeFailed) m_writeFailed();
}

void History::changed() {
    if (m_changed) m_changed();
}

} // namespace snipvault
