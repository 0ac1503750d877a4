#pragma once

#include "platform/Files.h"

namespace snipvault::posix {

// Files and folders on a POSIX system. Every file it creates has mode 0600 and every folder
// 0700, whatever the umask, where the file system has modes at all.
class PosixFiles : public Files {
  public:
    std::optional<std::string> readOrCreate(const std::string& path) override;
    std::optional<std::string> read(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
    // A file without its owner's write bit (one the user made read-only) is left as it is.
    bool replace(const std::string& path, const std::string& bytes) override;
    // Shell patterns (*, ?, [...]) are allowed. Names starting with "." count as hidden.
    bool exists(const std::string& pattern) override;
    bool isOwnFile(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void remove(const std::string& path) override;
    // Only the user's own file is renamed, and never over another name: link() then unlink().
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> matching(const std::string& folder,
                                      const std::string& pattern) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    // ${XDG_DATA_HOME:-$HOME/.local/share}/svlt, created when missing.
    std::string defaultStoreFolder() override;
    char separator() const override { return '/'; }
};

} // namespace snipvault::posix
