#include "platform/win32/Win32Registry.h"

#include <windows.h>

namespace snipvault::win32 {

namespace {

// A value read in two steps: its size and type, then its bytes. The A functions may report a
// size larger than the ANSI data; the second call gives the real length.
std::optional<RegValue> readValue(HKEY key, const std::string& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string data(size, ' ');
    DWORD readType = 0;
    auto* buffer = reinterpret_cast<BYTE*>(data.data());
    if (RegQueryValueExA(key, name.c_str(), nullptr, &readType, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size < data.size() ? size : data.size());
    return RegValue{readType, std::move(data)};
}

} // namespace

std::optional<RegValue> Win32Registry::queryValue(const std::string& subKey,
                                                  const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, subKey.c_str(), &key) != ERROR_SUCCESS) return std::nullopt;
    std::optional<RegValue> value = readValue(key, name);
    RegCloseKey(key);
    return value;
}

void Win32Registry::setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                             const std::string& data) {
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, subKey.c_str(), &key) != ERROR_SUCCESS) return;
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

} // namespace snipvault::win32
