#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snipvault {

// One text of the history as a file keeps it.
struct KeptText {
    std::u16string text;
    std::int64_t time = 0; // when it was copied last, seconds since 1970 (UTC)
    bool operator==(const KeptText&) const = default;
};

// The history's file on this machine. Each change is one transaction: a crash loses at most the
// change being written, never what was written before, nor the file.
class HistoryStore {
  public:
    enum class Opened {
        Ready,     // the file is there (perhaps new) and can be written
        SetAside,  // the file was damaged: kept under setAsideAs(), a new one started
        Unwritable // no file could be had (its folder cannot be written): nothing is kept
    };

    virtual ~HistoryStore() = default;
    // Opens the file, creating it (only the user may read it) when missing. Again after close().
    [[nodiscard]] virtual Opened open() = 0;
    // Where the damaged file was kept by the last open() that set one aside.
    virtual std::string setAsideAs() const = 0;
    // The file's path, for telling the user.
    virtual std::string path() const = 0;
    // Every text kept, newest first. Empty when not open or when nothing could be read.
    virtual std::vector<KeptText> load() = 0;
    // The text becomes the newest (a text kept already moves up, taking the new time) and the
    // texts in dropped go, in one transaction. False when nothing of it was written.
    [[nodiscard]] virtual bool put(const KeptText& text,
                                   const std::vector<std::u16string>& dropped) = 0;
    // The texts go, in one transaction. False when nothing of it was written.
    [[nodiscard]] virtual bool remove(const std::vector<std::u16string>& texts) = 0;
    [[nodiscard]] virtual bool clear() = 0;
    // Lets go of the file; writes nothing more until open().
    virtual void close() = 0;
    // Closes the file and deletes it with its journal. False when a file is left.
    [[nodiscard]] virtual bool deleteFile() = 0;
};

} // namespace snipvault
