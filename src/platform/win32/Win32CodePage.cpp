#include "platform/win32/Win32CodePage.h"

#include <windows.h>

#include <climits>

namespace snipvault::win32 {

std::string Win32CodePage::toAnsi(const std::u16string& text) const {
    if (text.empty() || text.size() > INT_MAX / 4) return {};
    auto src = reinterpret_cast<const wchar_t*>(text.data());
    int n = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, 0, src, n, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string(text.size(), '?');
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, src, n, out.data(), size, nullptr, nullptr);
    return out;
}

std::u16string Win32CodePage::fromAnsi(const std::string& bytes) const {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    int n = static_cast<int>(bytes.size());
    int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), n, nullptr, 0);
    if (size <= 0) return std::u16string(bytes.size(), u'\uFFFD');
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), n, reinterpret_cast<wchar_t*>(out.data()), size);
    return out;
}

} // namespace snipvault::win32
