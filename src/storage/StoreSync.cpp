#include "storage/StoreSync.h"

#include "storage/TextStore.h"

#include <functional>
#include <string_view>

namespace snipvault {

namespace {
std::size_t hashOf(const std::string& bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// A file being written may end anywhere in the section it ends in (inside a text, inside the
// next marker), so that section tells nothing yet of what its writer saved.
void forgetCutSection(StoreSlots& slots) {
    for (auto it = slots.recent.rbegin(); it != slots.recent.rend(); ++it)
        if (*it) return it->reset();
    for (auto it = slots.saved.rbegin(); it != slots.saved.rend(); ++it)
        if (*it) return it->reset();
}
} // namespace

StoreSync::StoreSync(Files& files, const CodePage& codePage)
    : m_files(files), m_codePage(codePage) {}

bool StoreSync::isIncomplete(const std::string& bytes, const StoreSlots& slots) {
    return !bytes.empty() && !slots.current;
}

StoreSync::State StoreSync::look(const std::string& path, Look how) {
    const std::optional<FileStamp> now = m_files.stamp(path);
    if (!now || (how == Look::ByStamp && now == m_stamp)) return State::Seen;
    // Another user's file is never written either, so its texts are no business of ours.
    if (!m_files.isOwnFile(path)) return State::Seen;
    std::optional<std::string> bytes = m_files.read(path);
    if (!bytes) return m_files.stamp(path) ? State::Unreadable : State::Seen;
    if (m_stamp && hashOf(*bytes) == m_hash) {
        m_stamp = now;
        return State::Seen;
    }
    StoreSlots slots = TextStore(m_codePage).read(*bytes);
    m_change.incomplete = isIncomplete(*bytes, slots);
    if (m_change.incomplete) forgetCutSection(slots);
    m_change.texts = textsOf(slots, m_base);
    m_change.bytes = std::move(*bytes);
    return State::Changed;
}

void StoreSync::seen(const std::string& path, const std::string& bytes, const StoreTexts& texts,
                     bool incomplete) {
    m_stamp = m_files.stamp(path);
    m_hash = hashOf(bytes);
    m_base = texts;
    m_incomplete = incomplete;
    m_incompleteBytes = incomplete ? bytes : std::string();
}

} // namespace snipvault
