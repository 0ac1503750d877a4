#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipvault {

// One version of a file, told without reading it: a write, a replacement or a touch gives
// another stamp. Equal stamps are the same bytes; unequal ones may still be.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // in the system's own units
    std::uint64_t volume = 0;
    std::uint64_t id = 0;
    bool operator==(const FileStamp&) const = default;
};

// Files and folders. Paths are UTF-8 (on Linux the bytes the system holds, as they are); a
// relative path is taken from the process's current directory.
class Files {
  public:
    virtual ~Files() = default;
    // The whole content of the file, creating it empty when missing; nullopt when it can be
    // neither read nor created (folder missing or not writable, file locked).
    [[nodiscard]] virtual std::optional<std::string> readOrCreate(const std::string& path) = 0;
    // The whole content of an existing file; nullopt when it is missing or cannot be read.
    [[nodiscard]] virtual std::optional<std::string> read(const std::string& path) = 0;
    // The stamp of the file the path names; nullopt when there is none.
    [[nodiscard]] virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
    // Replaces the file by the given bytes: written to a temporary file in the same folder,
    // flushed, then put in the old one's place (keeping its attributes and permissions where
    // the system has them), so a failure leaves the old file whole. A file that is only held
    // open elsewhere for a moment is waited for. False when anything failed, a read-only file
    // included. Where files have owners, a file or a link that is not the user's is never
    // replaced, nor written through.
    [[nodiscard]] virtual bool replace(const std::string& path, const std::string& bytes) = 0;
    // Whether an ordinary file (not hidden, not a directory) matches the path or pattern.
    virtual bool exists(const std::string& pattern) = 0;
    // Whether the path names a regular file of this user; for a symbolic link, the link and the
    // file it names must both be the user's. False when that cannot be told.
    virtual bool isOwnFile(const std::string& path) = 0;
    // The size in bytes of the file the path names; nullopt when there is no such file.
    [[nodiscard]] virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    // Deletes the file; failures (missing, read-only, locked) are ignored. Where files have
    // owners, a file or a link that is not the user's is left alone.
    virtual void remove(const std::string& path) = 0;
    // Gives the file another name in the same folder; a file already under that name is never
    // replaced. False when it could not be renamed: the file keeps its name.
    [[nodiscard]] virtual bool rename(const std::string& from, const std::string& to) = 0;
    // The ordinary files in folder ("" for the current directory, else ending in a separator)
    // whose names match the pattern (* and ?), each as folder + name, in no set order.
    virtual std::vector<std::string> matching(const std::string& folder,
                                              const std::string& pattern) = 0;
    // Whether both names lead to the same file or folder (both must exist to be the same).
    virtual bool sameFile(const std::string& a, const std::string& b) = 0;
    // Where the store is kept unless it lies in the start folder: the folder that stands for the
    // Windows directory (on Linux the program's data folder), without a trailing separator;
    // created when missing where that is ours to do.
    virtual std::string defaultStoreFolder() = 0;
    // "\\" on Windows, "/" elsewhere.
    virtual char separator() const = 0;
};

} // namespace snipvault
