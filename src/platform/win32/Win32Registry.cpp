#include "platform/win32/Win32Registry.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace snipvault::win32 {

namespace {

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A value read in two steps: its size and type, then its bytes. The second call gives the real
// length, should the value have changed in between.
std::optional<RegValue> readValue(HKEY key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string data(size, '\0');
    DWORD readType = 0;
    auto* buffer = reinterpret_cast<BYTE*>(data.data());
    if (RegQueryValueExW(key, name.c_str(), nullptr, &readType, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size < data.size() ? size : data.size());
    if (!isText(readType)) return RegValue{readType, std::move(data)};
    // A string value of an odd length ends in half a unit, which no text can hold.
    std::wstring units(data.size() / sizeof(wchar_t), L'\0');
    if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
    return RegValue{readType, toUtf8(units)};
}

} // namespace

std::optional<RegValue> Win32Registry::queryValue(const std::string& subKey,
                                                  const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, fromUtf8(subKey).c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<RegValue> value = readValue(key, fromUtf8(name));
    RegCloseKey(key);
    return value;
}

bool Win32Registry::setValue(const std::string& subKey, const std::string& name, std::uint32_t type,
                             const std::string& data) {
    HKEY key = nullptr;
    if (RegCreateKeyW(HKEY_CURRENT_USER, fromUtf8(subKey).c_str(), &key) != ERROR_SUCCESS)
        return false;
    std::wstring name16 = fromUtf8(name);
    LONG result;
    if (isText(type)) {
        std::wstring text = fromUtf8(data);
        result =
            RegSetValueExW(key, name16.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    } else {
        result =
            RegSetValueExW(key, name16.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size()));
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

} // namespace snipvault::win32
