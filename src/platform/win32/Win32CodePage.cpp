#include "platform/win32/Win32CodePage.h"

#include <windows.h>

#include <climits>

namespace snipvault::win32 {

namespace {

// LOCALE_IDEFAULTANSICODEPAGE of the system locale; "0" for a locale without one.
unsigned systemAnsiCodePage() {
    wchar_t digits[8] = {};
    unsigned cp = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, 8) > 0)
        for (const wchar_t* d = digits; *d >= L'0' && *d <= L'9'; ++d)
            cp = cp * 10 + (*d - L'0');
    return cp != 0 ? cp : GetACP();
}

const wchar_t* wideData(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// With MB_ERR_INVALID_CHARS: nothing when some byte is not valid in the code page.
std::optional<std::u16string> decodeStrict(unsigned cp, const char* bytes, int n) {
    int size = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, n, reinterpret_cast<wchar_t*>(out.data()),
                        size);
    return out;
}

} // namespace

Win32CodePage::Win32CodePage() : m_legacy(systemAnsiCodePage()) {}

std::string Win32CodePage::toAnsi(const std::u16string& text) const {
    if (text.empty() || text.size() > INT_MAX / 4) return {};
    auto src = wideData(text);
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

std::optional<std::string> Win32CodePage::toLegacyExact(const std::u16string& text) const {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX / 4) return std::nullopt;
    auto src = wideData(text);
    int n = static_cast<int>(text.size());
    // UTF-8 takes no best-fit flag and no default character; it fails on a lone surrogate.
    bool utf8 = m_legacy == CP_UTF8;
    DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    int size = WideCharToMultiByte(m_legacy, flags, src, n, nullptr, 0, nullptr, used);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(m_legacy, flags, src, n, out.data(), size, nullptr, used);
    // A character the code page maps to another without using the default one does not come
    // back as it was.
    auto back = decodeStrict(m_legacy, out.data(), size);
    if (usedDefault || !back || *back != text) return std::nullopt;
    return out;
}

std::u16string Win32CodePage::fromLegacy(std::string_view bytes, bool& invalid) const {
    if (bytes.empty()) return {};
    if (bytes.size() > INT_MAX) {
        invalid = true;
        return std::u16string(1, u'\uFFFD');
    }
    if (auto whole = decodeStrict(m_legacy, bytes.data(), static_cast<int>(bytes.size())))
        return *whole;
    invalid = true;
    if (m_legacy == CP_UTF8) {
        // Without the flag the system puts U+FFFD where the bytes are no UTF-8.
        int n = static_cast<int>(bytes.size());
        int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, nullptr, 0);
        std::u16string out(static_cast<std::size_t>(size > 0 ? size : 0), u'\0');
        if (size > 0)
            MultiByteToWideChar(CP_UTF8, 0, bytes.data(), n, reinterpret_cast<wchar_t*>(out.data()),
                                size);
        return out;
    }
    // One character at a time, so that only the bytes that are not valid become U+FFFD. ANSI
    // code pages have characters of one byte or of a lead and a trail byte.
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        auto lead = static_cast<BYTE>(bytes[i]);
        int length = IsDBCSLeadByteEx(m_legacy, lead) && i + 1 < bytes.size() ? 2 : 1;
        auto one = decodeStrict(m_legacy, bytes.data() + i, length);
        if (!one) {
            out += u'\uFFFD';
            length = 1; // a bad trail byte may begin the next character
        } else {
            out += *one;
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace snipvault::win32
