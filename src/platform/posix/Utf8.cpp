#include "platform/posix/Utf8.h"

namespace snipvault::posix {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool isHigh(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLow(char32_t c) { return c >= 0xDC00 && c < 0xE000; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Writes c at out and returns the position after it.
char* putUtf8(char* out, char32_t c) {
    if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

// The code point of the well-formed sequence at s[i], and its length; length 0 when the bytes
// there are not one.
char32_t decodeOne(const std::string& s, std::size_t i, std::size_t& length) {
    auto b0 = static_cast<unsigned char>(s[i]);
    length = 0;
    std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    if (n == 0 || b0 > 0xF4 || i + n > s.size()) return 0;
    char32_t c = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b)) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    length = n;
    return c;
}

} // namespace

// Both directions write into a buffer sized for the worst case and trim it at the end: the texts
// run to 65,536 characters each, and a check of capacity for every unit would double the cost.
std::string utf16ToUtf8(const std::u16string& text) {
    std::string out(text.size() * 3, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80)
            *o++ = static_cast<char>(c);
        else if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1]))
            o = putUtf8(o, 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
        else if (isHigh(c) || isLow(c))
            *o++ = '?';
        else
            o = putUtf8(o, c);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::u16string utf8ToUtf16(const std::string& bytes) {
    std::u16string out(bytes.size(), u'\0');
    char16_t* o = out.data();
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = decodeOne(bytes, i, length);
        if (length == 0) {
            *o++ = kReplacement;
            ++i;
        } else if (c >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            i += length;
        } else {
            *o++ = static_cast<char16_t>(c);
            i += length;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

} // namespace snipvault::posix
