#pragma once

#include "platform/SettingsBackend.h"
#include "platform/posix/RegFile.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace snipvault::posix {

// The settings of HKEY_CURRENT_USER kept in a REGEDIT4 file. Every query reads the file afresh;
// every change rewrites it atomically (mode 0600, its folder 0700 when created), keeping all
// other keys and values as they are. A save sets every value in turn, so a change reads the file
// again only when it may no longer be the file last read; between beginChanges and endChanges
// the file is read and parsed once and written once, with the bytes the changes one by one
// would have left.
class RegFileSettings : public SettingsBackend {
  public:
    // ${XDG_CONFIG_HOME:-$HOME/.config}/ovx/svlt.reg
    RegFileSettings();
    explicit RegFileSettings(std::string path);

    std::optional<RegValue> queryValue(const std::string& subKey, const std::string& name) override;
    bool setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                  const std::string& data) override;
    bool tooLarge() override;
    void beginChanges() override;
    bool endChanges() override;

    const std::string& path() const { return m_path; }

  private:
    std::optional<std::string> contentForChange(std::optional<struct stat>& now);
    // The file as the changes so far leave it; nullopt when it cannot be read.
    struct Changes {
        bool read = false;
        std::optional<RegFile> file;
        std::optional<struct stat> seen;
        bool write = false;
    };
    bool change(RegFile& file, const std::optional<struct stat>& st, const std::string& subKey,
                const std::string& name, std::uint32_t type, const std::string& data, bool& write);
    bool store(const RegFile& file);
    std::optional<Changes> m_changes;

    std::string m_path;
    // The file's text as last read or written, and what stat said of the file then.
    std::string m_content;
    std::optional<struct stat> m_seen;
    time_t m_seenAt = 0;
    // The mode the file had after this program's last write: 0600, or on a file system without
    // modes, the mode it gives every file.
    std::optional<unsigned> m_modeAsWritten;
};

} // namespace snipvault::posix
