#pragma once

#include <functional>
#include <string>

namespace snipvault {

class Files;
class MenuItem;

inline constexpr char kStoreName[] = "svlt.ini";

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
    // Start-up: a store in the current directory wins and the other location's copies go.
    void chooseLocation();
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
};

} // namespace snipvault
