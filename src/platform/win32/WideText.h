#pragma once

#include <string>

namespace snipvault::win32 {

// wchar_t is UTF-16 on Windows, so the program's texts pass to the W functions unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring wide(const std::u16string& s) {
    return std::wstring(s.begin(), s.end());
}
inline std::u16string utf16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}
inline std::u16string utf16(const wchar_t* s, std::size_t n) {
    return std::u16string(s, s + n);
}

// Paths pass through the file port as UTF-8, so every name the system can hold survives.
std::wstring fromUtf8(const std::string& s);
std::string toUtf8(const std::wstring& s);

} // namespace snipvault::win32
