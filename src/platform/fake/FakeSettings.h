#pragma once

#include "platform/SettingsBackend.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace snipvault::fake {

class FakeSettings : public SettingsBackend {
  public:
    std::optional<RegValue> queryValue(const std::string& subKey, const std::string& name) override;
    bool setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                  const std::string& data) override;

    // key -> name -> value
    std::map<std::string, std::map<std::string, RegValue>> keys;
    bool readOnly = false;
    std::vector<std::string> writes; // value names in write order
    // A settings file far too large to be read: values read as absent, writes are refused.
    bool huge = false;
    bool tooLarge() override { return huge; }
};

} // namespace snipvault::fake
