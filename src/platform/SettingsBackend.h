#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipvault {

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct RegValue {
    std::uint32_t type = 0;
    std::string data; // the stored bytes, as the registry returns them (a REG_SZ may end in NUL)
};

// Typed values under keys of HKEY_CURRENT_USER. Names, key paths and the data of string values
// are UTF-8; a store of its own may also hand back the bytes an earlier version wrote. A value
// that cannot be read is absent; a write that fails leaves the old value.
class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;
    [[nodiscard]] virtual std::optional<RegValue> queryValue(const std::string& subKey,
                                                             const std::string& name) = 0;
    // Creates the key and its parents when missing. False when the value was not stored.
    [[nodiscard]] virtual bool setValue(const std::string& subKey, const std::string& name,
                                        std::uint32_t type, const std::string& data) = 0;
    // The values set from here to endChanges may be kept as one change, which endChanges
    // stores; its false means none of them was stored. A store that keeps each value apart
    // needs neither.
    virtual void beginChanges() {}
    [[nodiscard]] virtual bool endChanges() { return true; }
    // Whether the settings live in a file far larger than any the program writes: such a file
    // is neither read nor written (every value reads as absent) and is left as it is.
    virtual bool tooLarge() { return false; }
};

} // namespace snipvault
