#pragma once

#include "platform/Files.h"

namespace snipvault::win32 {

// The history's file, %LOCALAPPDATA%\Snipvault\history.sqlite3 (UTF-8); "" when the system
// names no local application data folder. Nothing is created: a portable copy leaves no trace.
std::string historyFilePath();

// Files through the wide (W) file functions; the port's UTF-8 paths are converted for each call.
class Win32Files : public Files {
  public:
    // carriedName: the file (the text store) that the Windows directory and its VirtualStore
    // folder may both hold; the newer of the two is the one used (see defaultStoreFolder).
    explicit Win32Files(std::string carriedName = {}) : m_carriedName(std::move(carriedName)) {}

    std::optional<std::string> readOrCreate(const std::string& path) override;
    std::optional<std::string> read(const std::string& path) override;
    // Size, last write time (100 ns units), volume serial number and file index.
    std::optional<FileStamp> stamp(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;
    bool exists(const std::string& pattern) override;
    // Access to a file is its ACL's business here, not its owner's: an ordinary file counts.
    bool isOwnFile(const std::string& path) override { return exists(path); }
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void remove(const std::string& path) override;
    // MoveFileExW without MOVEFILE_REPLACE_EXISTING: the system itself refuses a taken name.
    bool rename(const std::string& from, const std::string& to) override;
    // Names are matched without regard to case, as the system compares them, and only by the
    // long name: FindFirstFileW alone also matches short names ("*.ini" finds "a.inix" as
    // "A~1.INI").
    std::vector<std::string> matching(const std::string& folder,
                                      const std::string& pattern) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    // GetWindowsDirectoryW, or %LOCALAPPDATA%\VirtualStore\<it without its drive> when the user
    // may not create files there (a standard user on current Windows), the folder into which the
    // system itself redirected the files of older programs. Whichever is used, a newer copy of
    // the carried file in the other one is copied over first: a store written by an elevated
    // run, or by a standard one, never seems to vanish in the next.
    std::string defaultStoreFolder() override;
    char separator() const override { return '\\'; }

  private:
    std::string m_carriedName;
    std::string m_defaultStoreFolder; // found once per run
};

} // namespace snipvault::win32
