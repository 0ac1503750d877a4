#pragma once

#include "platform/SettingsBackend.h"

#include <string>

namespace snipvault::posix {

// The settings of HKEY_CURRENT_USER kept in a REGEDIT4 file. Every query reads the file afresh;
// every change rewrites it atomically (mode 0600, its folder 0700 when created), keeping all
// other keys and values as they are.
class RegFileSettings : public SettingsBackend {
  public:
    // ${XDG_CONFIG_HOME:-$HOME/.config}/ovx/svlt.reg
    RegFileSettings();
    explicit RegFileSettings(std::string path);

    std::optional<RegValue> queryValue(const std::string& subKey, const std::string& name) override;
    void setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                  const std::string& data) override;
    bool tooLarge() override;

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

} // namespace snipvault::posix
