#include "platform/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace snipvault {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLow(char32_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Writes c at out and returns the position after it.
char* putUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
        return out;
    }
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

struct Decoded {
    char32_t c;
    std::size_t length; // bytes taken; at least one
    bool valid;
};

// The sequence that starts at s[i]. An ill-formed one takes its lead byte and the continuation
// bytes that could still have completed it, so the next sequence starts at the first byte that
// could not. The second byte's range also rules out overlong forms, surrogates and values past
// U+10FFFF.
Decoded decodeAt(std::string_view s, std::size_t i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    char32_t c = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if (i + k >= s.size()) return {kReplacement, k, false};
        auto b = static_cast<unsigned char>(s[i + k]);
        bool fits = k == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
        if (!fits) return {kReplacement, k, false};
        c = (c << 6) | (b & 0x3F);
    }
    return {c, n, true};
}

} // namespace

// Both directions write into a buffer sized for the worst case and trim it at the end: the texts
// run to 65,536 characters each, and a check of capacity for every unit would double the cost.
void utf16ToUtf8(std::u16string_view text, std::string& out, bool& replaced) {
    out.clear();
    appendUtf8(text, out, replaced);
}

// The exact length first, so out grows once, within what its owner reserved where it could.
// Appends the text's leading run of ASCII to out, narrowed sixteen units at a time with SSE2 and
// four at a time where the machine's byte order allows, and returns its length.
std::size_t appendAsciiRun(std::u16string_view text, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + text.size()); // the most the run can take
    char* o = out.data() + start;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i beyondAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 8));
        const __m128i high = _mm_and_si128(_mm_or_si128(a, b), beyondAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(a, b));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBeyondAscii = 0xFF80FF80FF80FF80u;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint64_t units;
            std::memcpy(&units, text.data() + i, sizeof units);
            if (units & kBeyondAscii) break;
            const auto bytes = static_cast<std::uint32_t>(
                (units & 0xFFu) | ((units >> 8) & 0xFF00u) | ((units >> 16) & 0xFF0000u) |
                ((units >> 24) & 0xFF000000u));
            std::memcpy(o + i, &bytes, sizeof bytes);
        }
    }
    for (; i < text.size() && text[i] < 0x80; ++i)
        o[i] = static_cast<char>(text[i]);
    out.resize(start + i);
    return i;
}

void appendUtf8(std::u16string_view text, std::string& out, bool& replaced) {
    // Most texts are ASCII throughout, or for a long way: that run goes without the checks,
    // and the rest is measured and encoded as it comes.
    text.remove_prefix(appendAsciiRun(text, out));
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (!isHigh(c) || i + 1 == text.size() || !isLow(text[i + 1]))
            length += 3;
        else {
            length += 4;
            ++i;
        }
    }
    const std::size_t start = out.size();
    out.resize(start + length);
    char* o = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
            o = putUtf8(o, 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (isHigh(c) || isLow(c)) {
            o = putUtf8(o, kReplacement);
            replaced = true;
        } else {
            o = putUtf8(o, c);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::u16string utf8ToUtf16(std::string_view bytes, bool& replaced) {
    std::u16string out(bytes.size(), u'\0');
    char16_t* o = out.data();
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        Decoded d = decodeAt(bytes, i);
        i += d.length;
        if (!d.valid) replaced = true;
        if (d.c >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((d.c - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((d.c - 0x10000) & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(d.c);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    // Every store is read through this first, and most of one is ASCII: eight bytes at a time.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint64_t eight;
        if (i + sizeof eight <= bytes.size()) {
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if ((eight & kHighBits) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decodeAt(bytes, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

} // namespace snipvault
