#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace snipvault {

// One text the clipboard held. The id stays the text's while it is in the history.
struct HistoryEntry {
    std::int64_t id = 0;
    std::u16string text;
    std::int64_t time = 0; // when it was copied last, seconds since 1970 (UTC)
};

// Every text the clipboard held, newest first; a repeat moves to the top instead of being kept
// twice. The oldest go once there are more than the limits allow.
class History {
  public:
    // Where the texts are kept: in a file on this machine, for this run only (a portable store,
    // or the file could not be opened), or nowhere (the option is off).
    enum class Keeping { File, RunOnly, Off };

    struct Limits {
        std::size_t texts = 1000;
        std::size_t bytes = 64u << 20; // of text, counted in UTF-16 units times two
    };

    History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    Keeping keeping() const { return m_keeping; }
    void setKeeping(Keeping k);
    void setLimits(Limits limits);

    // A new clipboard text, copied at time now. Nothing while keeping is Off.
    void record(const std::u16string& text, std::int64_t now);

    const std::vector<HistoryEntry>& entries() const { return m_entries; }
    const HistoryEntry* find(std::int64_t id) const;

    // The entries in which every word of query occurs, ignoring case, newest first; all of them
    // for a query without words.
    std::vector<const HistoryEntry*> search(const std::u16string& query) const;

    void remove(std::int64_t id);
    void clear();

    // Called after every change of the entries.
    void onChanged(std::function<void()> changed) { m_changed = std::move(changed); }

  private:
    void trim();
    void changed();

    Keeping m_keeping = Keeping::RunOnly;
    Limits m_limits;
    std::vector<HistoryEntry> m_entries;
    std::int64_t m_nextId = 1;
    std::function<void()> m_changed;
};

} // namespace snipvault
