#pragma once

#include "platform/SettingsBackend.h"

namespace snipvault::win32 {

// HKEY_CURRENT_USER through the W registry functions; strings are UTF-8 on the program's side.
// Every call opens and closes its own key.
class Win32Registry : public SettingsBackend {
  public:
    std::optional<RegValue> queryValue(const std::string& subKey, const std::string& name) override;
    bool setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                  const std::string& data) override;
};

} // namespace snipvault::win32
