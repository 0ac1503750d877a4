/*
 * Converts between UTF-8 and UTF-16 with one call that measures and a second that fills; empty or
 * oversized input, or a failed measurement, gives an empty string.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

#include <climits>

namespace snipvault::win32 {

std::wstring fromUtf8(const std::string& s) {
    if (s.empty() || s.size() > INT_MAX) return {};
    const int n = static_cast<int>(s.size());
    int size = MultiByteToWideChar(CP_UTF8, 0, s.data(), n, nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), n, out.data(), size);
    return out;
}

std::string toUtf8(const std::wstring& s) {
    // A UTF-16 unit takes at most three UTF-8 bytes, so this bound keeps the output size within an
    // int.
    if (s.empty() || s.size() > INT_MAX / 4) return {};
    const int n = static_cast<int>(s.size());
    int size = WideCharToMultiByte(CP_UTF8, 0, s.data(), n, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), n, out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace snipvault::win32
