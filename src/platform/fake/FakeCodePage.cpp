#include "platform/fake/FakeCodePage.h"

namespace snipvault::fake {

std::string FakeCodePage::toAnsi(const std::u16string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string FakeCodePage::fromAnsi(const std::string& bytes) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += static_cast<char16_t>(static_cast<unsigned char>(b));
    return out;
}

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page assigns nothing. Elsewhere it is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> toCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FakeCodePage::toLegacyExact(const std::u16string& text) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        auto b = toCp1252(c);
        if (!b) return std::nullopt;
        out += *b;
    }
    return out;
}

std::u16string FakeCodePage::fromLegacy(std::string_view bytes, bool& invalid) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        auto u = static_cast<unsigned char>(b);
        char16_t c = u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : u;
        if (u >= 0x80 && c == 0) {
            c = u'\uFFFD';
            invalid = true;
        }
        out += c;
    }
    return out;
}

} // namespace snipvault::fake
