#pragma once

#include "platform/Files.h"
#include "storage/StoreMerge.h"

#include <cstddef>
#include <optional>
#include <string>

namespace snipvault {

class CodePage;

// The store's file as this copy of the program last saw it, at its load or its own save, and
// what another writer (a copy on another machine, a sync tool) has made of it since.
class StoreSync {
  public:
    StoreSync(Files& files, const CodePage& codePage);

    // What a look at the file found.
    enum class State {
        Seen,       // as last seen (a touch that left the bytes is no change), or gone
        Changed,    // other bytes: change() tells them
        Unreadable, // there, but it cannot be read
    };
    // How closely to look: by the stamp alone (a watch that told of some change), or by the
    // bytes too (before a save), since a file system with coarse times (FAT's two seconds) can
    // give a quick rewrite of the same size an equal stamp.
    enum class Look { ByStamp, ByBytes };
    State look(const std::string& path, Look how);

    struct Change {
        std::string bytes;
        StoreTexts texts; // a slot the file did not reach keeps the last seen text
        bool incomplete = false;
    };
    // The change the last look found; valid until the next look or seen().
    const Change& change() const { return m_change; }

    // The file now holds these bytes (read at the load, written by a save, or the change taken
    // in), which give these texts.
    void seen(const std::string& path, const std::string& bytes, const StoreTexts& texts,
              bool incomplete);
    // The texts of the version last seen: what both sides of a merge started from.
    const StoreTexts& base() const { return m_base; }
    // Whether the version last seen ends before its last section, as a file being written does,
    // with its bytes.
    bool incomplete() const { return m_incomplete; }
    const std::string& incompleteBytes() const { return m_incompleteBytes; }
    // Those bytes are kept elsewhere now: the file may be saved over.
    void keptIncomplete() {
        m_incomplete = false;
        m_incompleteBytes.clear();
    }

    // Whether a store's bytes end before its last section; an empty file is a new store.
    static bool isIncomplete(const std::string& bytes, const StoreSlots& slots);

  private:
    Files& m_files;
    const CodePage& m_codePage;
    std::optional<FileStamp> m_stamp;
    std::size_t m_hash = 0;
    StoreTexts m_base;
    bool m_incomplete = false;
    std::string m_incompleteBytes;
    Change m_change;
};

} // namespace snipvault
