#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace snipvault {

class HistoryStore;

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
    // Why the texts are kept for this run only, for telling the user.
    enum class Why {
        Chosen,            // setKeeping(RunOnly) without a reason
        PortableStore,     // the store is in the start folder: nothing is left on this machine
        NoDatabase,        // this build keeps no file
        FolderNotWritable, // the file could not be created or opened for writing
        WriteFailed        // a change could not be written; the file holds what it held before
    };

    struct Limits {
        std::size_t texts = 1000;
        std::size_t bytes = 64u << 20; // of text, counted in UTF-16 units times two
    };

    // Without a store, File is never reached: it falls to RunOnly (NoDatabase).
    History() = default;
    explicit History(HistoryStore* store) : m_store(store) {}
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    Keeping keeping() const { return m_keeping; }
    // Meaningful while keeping() is RunOnly.
    Why why() const { return m_why; }
    // File opens the store and takes in what it holds (the texts of this run stay, newest);
    // when no file can be had the history is kept for the run, why() saying why. RunOnly lets go
    // of the file, which keeps what it held; Off also forgets every text (the file stays:
    // deleteKept()).
    void setKeeping(Keeping k, Why why = Why::Chosen);
    void setLimits(Limits limits);
    const Limits& limits() const { return m_limits; }

    // A new clipboard text, copied at time now. Nothing while keeping is Off.
    void record(const std::u16string& text, std::int64_t now);

    const std::vector<HistoryEntry>& entries() const { return m_entries; }
    const HistoryEntry* find(std::int64_t id) const;

    // The entries in which every word of query occurs, ignoring case, newest first; all of them
    // for a query without words. Words are split at Unicode white space; case is folded by
    // Unicode's simple folding, code point by code point.
    std::vector<const HistoryEntry*> search(const std::u16string& query) const;

    void remove(std::int64_t id);
    void clear();
    // Forgets every text and deletes the file (for "delete the history too?" when the option
    // is turned off). While keeping is File a new, empty file is started. False when a file is
    // left on the disk.
    bool deleteKept();

    // The history file's path ("" without a store), for telling the user where it is.
    std::string filePath() const;
    // Where the last opening kept a damaged file it set aside ("" when it found none), so the
    // user can be told; takeDamaged() also forgets it.
    std::string takeDamaged();

    // Called after every change of the entries.
    void onChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Called when a change could not be written and the history fell to RunOnly (WriteFailed).
    void onWriteFailed(std::function<void()> failed) { m_writeFailed = std::move(failed); }

  private:
    void openFile();
    void takeInFile();
    // Drops the oldest beyond the limits; their texts.
    std::vector<std::u16string> trim();
    void insertTop(HistoryEntry entry);
    void eraseAt(std::size_t i);
    void written(bool ok);
    void changed();

    HistoryStore* m_store = nullptr;
    Keeping m_keeping = Keeping::RunOnly;
    Why m_why = Why::Chosen;
    Limits m_limits;
    std::vector<HistoryEntry> m_entries;
    // Each entry's text case-folded, in the same order; "" where that is the text itself.
    std::vector<std::u16string> m_folded;
    std::int64_t m_nextId = 1;
    std::string m_damaged;
    std::function<void()> m_changed;
    std::function<void()> m_writeFailed;
};

} // namespace snipvault
