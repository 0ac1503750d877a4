#include "platform/fake/FakeSettings.h"

namespace snipvault::fake {

std::optional<RegValue> FakeSettings::queryValue(const std::string& subKey,
                                                 const std::string& name) {
    if (huge) return std::nullopt;
    auto k = keys.find(subKey);
    if (k == keys.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool FakeSettings::setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                            const std::string& data) {
    writes.push_back(name);
    if (readOnly || huge) return false;
    keys[subKey][name] = {type, data};
    return true;
}

} // namespace snipvault::fake
