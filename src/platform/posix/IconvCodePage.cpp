#include "platform/posix/IconvCodePage.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <langinfo.h>

namespace snipvault::posix {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const char* const kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = u'\uFFFD';
// What Windows programs of Western Europe and the Americas wrote, and so the likeliest legacy
// store where the locale names no 8-bit charset.
constexpr char kWindows1252[] = "CP1252";

// Lower case without '-' and '_', so that the spellings of one charset's name compare equal.
std::string normalName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool namesUtf8OrAscii(const std::string& charset) {
    static const char* const kNames[] = {"utf8",    "ansix3.41968", "ansix3.41986", "ascii",
                                         "usascii", "iso646us",     "646",          "us"};
    std::string name = normalName(charset);
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Runs one converter over the whole input. At a sequence it cannot convert it emits the
// replacement, sets `replaced` and skips `unitsToSkip(position)` input bytes, so every input is
// consumed.
template <class Out, class SkipFn>
Out convert(iconv_t cd, const char* in, std::size_t inLeft, const Out& replacement,
            SkipFn unitsToSkip, bool& replaced) {
    Out out;
    if (inLeft == 0) return out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    using Unit = typename Out::value_type;
    char buf[16384];
    while (inLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = ::iconv(cd, const_cast<char**>(&in), &inLeft, &dst, &dstLeft);
        int error = errno;
        std::size_t produced = static_cast<std::size_t>(dst - buf);
        out.append(reinterpret_cast<const Unit*>(buf), produced / sizeof(Unit));
        if (r != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        out += replacement;
        replaced = true;
        std::size_t skip = std::min(unitsToSkip(in, inLeft), inLeft);
        in += skip;
        inLeft -= skip;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // A stateful charset may still owe the bytes that return it to its initial state.
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    if (::iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1))
        out.append(reinterpret_cast<const Unit*>(buf),
                   static_cast<std::size_t>(dst - buf) / sizeof(Unit));
    return out;
}

// With no converter (a charset iconv does not know) only ASCII is certain to mean the same.
std::string encode(iconv_t cd, const std::u16string& text, bool& replaced) {
    if (cd == kNoConverter) {
        std::string out;
        for (char16_t c : text) {
            out += c < 0x80 ? static_cast<char>(c) : '?';
            replaced = replaced || c >= 0x80;
        }
        return out;
    }
    auto skip = [](const char* at, std::size_t left) -> std::size_t {
        char16_t c;
        std::memcpy(&c, at, sizeof c);
        if (left >= 4 && isHighSurrogate(c)) {
            char16_t next;
            std::memcpy(&next, at + 2, sizeof next);
            if (isLowSurrogate(next)) return 4;
        }
        return 2;
    };
    return convert<std::string>(cd, reinterpret_cast<const char*>(text.data()),
                                text.size() * sizeof(char16_t), std::string("?"), skip, replaced);
}

std::u16string decode(iconv_t cd, std::string_view bytes, bool& invalid) {
    if (cd == kNoConverter) {
        std::u16string out;
        for (char b : bytes) {
            auto u = static_cast<unsigned char>(b);
            out += u < 0x80 ? static_cast<char16_t>(u) : kReplacement;
            invalid = invalid || u >= 0x80;
        }
        return out;
    }
    auto skip = [](const char*, std::size_t) -> std::size_t { return 1; };
    return convert<std::u16string>(cd, bytes.data(), bytes.size(), std::u16string(1, kReplacement),
                                   skip, invalid);
}

} // namespace

IconvCodePage::IconvCodePage() : IconvCodePage(nl_langinfo(CODESET)) {}

IconvCodePage::IconvCodePage(const std::string& charset)
    : m_ansi(open(charset)), m_legacy(open(legacyFor(m_ansi))) {}

IconvCodePage::~IconvCodePage() {
    close(m_ansi);
    close(m_legacy);
}

std::string IconvCodePage::legacyFor(const Converters& ansi) {
    // A charset iconv cannot convert is no better a guess than UTF-8 or ASCII.
    bool usable = ansi.to != kNoConverter && ansi.from != kNoConverter;
    return usable && !namesUtf8OrAscii(ansi.name) ? ansi.name : kWindows1252;
}

IconvCodePage::Converters IconvCodePage::open(const std::string& charset) {
    return {charset, ::iconv_open(charset.c_str(), kUtf16), ::iconv_open(kUtf16, charset.c_str())};
}

void IconvCodePage::close(Converters& c) {
    if (c.to != kNoConverter) ::iconv_close(c.to);
    if (c.from != kNoConverter) ::iconv_close(c.from);
}

std::string IconvCodePage::toAnsi(const std::u16string& text) const {
    bool replaced = false;
    return encode(m_ansi.to, text, replaced);
}

std::u16string IconvCodePage::fromAnsi(const std::string& bytes) const {
    bool invalid = false;
    return decode(m_ansi.from, bytes, invalid);
}

std::optional<std::string> IconvCodePage::toLegacyExact(const std::u16string& text) const {
    bool replaced = false;
    std::string out = encode(m_legacy.to, text, replaced);
    // iconv may count a conversion as done that does not come back the same.
    if (replaced || decode(m_legacy.from, out, replaced) != text || replaced) return std::nullopt;
    return out;
}

std::u16string IconvCodePage::fromLegacy(std::string_view bytes, bool& invalid) const {
    return decode(m_legacy.from, bytes, invalid);
}

} // namespace snipvault::posix
