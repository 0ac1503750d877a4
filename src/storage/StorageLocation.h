#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace snipvault {

class Files;
class MenuItem;

inline constexpr char kStoreName[] = "svlt.ini";

// The largest store the program writes: eighteen texts of the longest the watcher takes, each
// character three bytes in UTF-8 (the ANSI code pages take at most two), after the byte order
// mark, with the markers and line ends.
inline constexpr std::uint64_t kLargestWrittenStore =
    3 + 10 * (22 + 2) + 7 * (24 + 2) + (24 + 2) + 18 * (std::uint64_t{65536} * 3 + 2);
// A larger file, with a margin for texts pasted into the editor, is no store of ours: it is never
// read, replaced or deleted, and a save never writes one, so that memory stays bounded by it.
inline constexpr std::uint64_t kMaxStoreBytes = std::uint64_t{8} << 20;
static_assert(kMaxStoreBytes >= kLargestWrittenStore + (std::uint64_t{4} << 20));
bool oversizedStore(Files& files, const std::string& path);

// Where the text store lives: the current directory while "Keep ini in same folder" is ticked,
// else the Windows directory (or the folder that stands for it).
class StorageLocation {
  public:
    // sameDir: the option's menu item, whose check mark is the choice.
    StorageLocation(Files& files, MenuItem& sameDir);

    // The store's full name.
    std::string storePath() const { return IniDir + kStoreName; }
    const std::string& iniDir() const { return IniDir; }
    // The Windows directory (or the folder that stands for it) with its trailing separator.
    std::string WindowsDir();
    bool FileExists(const std::string& path);
    // Start-up: a store of the user's own in the current directory wins and the other
    // location's copies go; when the current directory is the Windows directory, its store is
    // the Windows directory's. One that is not the user's (or a link to one that is not) is left
    // alone and the Windows directory is used.
    void chooseLocation();
    // Whether chooseLocation found a store in the current directory that it would not use.
    bool refusedStartStore() const { return m_refusedStartStore; }
    // Moves the store; `save` is the caller's save, so a failure is reported like any other.
    void mnuSameDir_Click(const std::function<bool()>& save);
    // For tests and the storage's own callers: use this folder ("" or one ending in a separator).
    void setIniDir(std::string dir) { IniDir = std::move(dir); }

  private:
    // Deletes the store and the old prefs file in dir, unless dir's store is keptDir's store.
    void removeStoreFiles(const std::string& dir, const std::string& keptDir);

    Files& m_files;
    MenuItem& m_sameDir;
    // "" for the current directory, or the Windows directory with its trailing separator.
    std::string IniDir;
    bool m_refusedStartStore = false;
};

} // namespace snipvault
