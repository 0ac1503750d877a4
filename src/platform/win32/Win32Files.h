#pragma once

#include "platform/Files.h"

namespace snipvault::win32 {

// Files through the ANSI file functions; paths are in the system ANSI code page.
class Win32Files : public Files {
  public:
    std::optional<std::string> readOrCreate(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;
    bool exists(const std::string& pattern) override;
    // Access to a file is its ACL's business here, not its owner's: an ordinary file counts.
    bool isOwnFile(const std::string& path) override { return exists(path); }
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void remove(const std::string& path) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    // GetWindowsDirectoryA, or its VirtualStore folder when the user may not create files there.
    std::string windowsDirectory() override;
    char separator() const override { return '\\'; }

  private:
    std::string m_windowsDirectory; // found once per run
};

} // namespace snipvault::win32
