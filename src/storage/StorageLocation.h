#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace snipvault {

class CodePage;
class Files;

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
// A name beside the store in dir for a copy the user is told of: svlt-<kind>-<n>.ini, the first
// n not taken; nullopt when a thousand are.
std::optional<std::string> freeStoreName(Files& files, const std::string& dir, const char* kind);

// Where the text store lives: the current directory while "Keep ini in same folder" is ticked,
// else the Windows directory (or the folder that stands for it). The menu item and its handler
// are the program's; this holds the choice and the files it concerns.
class StorageLocation {
  public:
    StorageLocation(Files& files, const CodePage& codePage);

    // The store's full name.
    std::string storePath() const { return m_storeDir + kStoreName; }
    // "" for the current directory, or the Windows directory with its trailing separator.
    const std::string& storeDir() const { return m_storeDir; }
    // Whether the store is the current directory's: the option's check mark.
    bool inStartFolder() const { return m_startFolder; }
    // The Windows directory (or the folder that stands for it) with its trailing separator.
    std::string WindowsDir();
    bool FileExists(const std::string& path);
    // Start-up: a store of the user's own in the current directory wins and the other
    // location's copies go (keptAside tells when that store held texts the one used does not);
    // when the current directory is the Windows directory, its store is
    // the Windows directory's. One that is not the user's (or a link to one that is not) is left
    // alone and the Windows directory is used.
    void chooseLocation();
    // Whether chooseLocation found a store in the current directory that it would not use.
    bool refusedStartStore() const { return m_refusedStartStore; }
    // Keeps the store in the current directory (startFolder) or the Windows directory from now
    // on: `save`, the caller's save, writes it there, then the other location's store and old
    // prefs file go, unless the two locations are one folder. False when the save failed: the
    // old files stay, and later saves still go to the new place.
    bool moveStore(bool startFolder, const std::function<bool()>& save);
    // Where the other location's store went instead of being deleted, since it held texts the
    // store in use does not: svlt-kept-<n>.ini in its own folder; "" when none was kept so.
    const std::string& keptAside() const { return m_keptAside; }
    // The copies of the store beside it that a sync tool, or a merge of ours, made when two
    // machines changed it at once.
    std::vector<std::string> conflictCopies();
    // For tests and the storage's own callers: use this folder ("" or one ending in a separator).
    void setStoreDir(std::string dir) { m_storeDir = std::move(dir); }

  private:
    void moveTo(bool startFolder);
    void removeOtherStore();
    // Deletes the store and the old prefs file in dir, unless dir's store is keptDir's store.
    void removeStoreFiles(const std::string& dir, const std::string& keptDir);
    bool holdsOwnTexts(const std::string& store, const std::string& kept);
    void keepAside(const std::string& dir);

    Files& m_files;
    const CodePage& m_codePage;
    std::string m_storeDir;
    std::string m_keptAside;
    bool m_startFolder = false;
    bool m_refusedStartStore = false;
};

} // namespace snipvault
