#pragma once

#include "platform/Files.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace snipvault::fake {

// Files in memory. Folders are the paths in `folders`; "" is the current directory.
class FakeFiles : public Files {
  public:
    std::optional<std::string> readOrCreate(const std::string& path) override;
    std::optional<std::string> read(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;
    bool exists(const std::string& pattern) override;
    bool isOwnFile(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> matching(const std::string& folder,
                                      const std::string& pattern) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    std::string defaultStoreFolder() override { return windowsDir; }
    char separator() const override { return '\\'; }

    // Full names as the program passes them ("svlt.ini", "C:\\WINDOWS\\svlt.ini").
    std::map<std::string, std::string> files;
    std::set<std::string> hidden;
    // Files of another user, or links to them; the program may read but not replace or remove.
    std::set<std::string> foreign;
    // Sizes on disk where they differ from the content held (a sparse file of a terabyte).
    std::map<std::string, std::uint64_t> sizes;
    std::set<std::string> readOnlyFolders; // folder prefixes ("" for the current directory)
    // Files that are there but cannot be read (no permission, an I/O error).
    std::set<std::string> unreadable;
    // Touches: a file's stamp changes by its count here, its bytes stay.
    std::map<std::string, int> touches;
    // Files on a file system whose coarse times give a rewrite of the same size the same stamp.
    std::set<std::string> coarseTimes;
    std::string windowsDir = "C:\\WINDOWS";
    // When set, the current directory is this folder (so "x" and windowsDir + "\\x" are one file).
    std::string currentDir = "C:\\HOME";
    std::vector<std::string> log; // "replace <path>", "remove <path>", "read <path>"

    std::string full(const std::string& path) const;

  private:
    bool writable(const std::string& fullPath) const;
};

} // namespace snipvault::fake
