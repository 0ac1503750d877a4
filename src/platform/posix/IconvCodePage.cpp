#include "platform/posix/IconvCodePage.h"

#include "platform/posix/Utf8.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <langinfo.h>

namespace snipvault::posix {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const char* const kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = u'\uFFFD';

bool isUtf8Name(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "utf-8" || name == "utf8";
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Runs one converter over the whole input. At a sequence it cannot convert it emits the
// replacement and skips `unitsToSkip(position)` input bytes, so every input is consumed.
template <class Out, class SkipFn>
Out convert(iconv_t cd, const char* in, std::size_t inLeft, const Out& replacement,
            SkipFn unitsToSkip) {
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
        std::size_t skip = std::min(unitsToSkip(in, inLeft), inLeft);
        in += skip;
        inLeft -= skip;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // A stateful charset may still owe the bytes that return it to its initial state.
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    if (::iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1))
        out.append(reinterpret_cast<const Unit*>(buf), static_cast<std::size_t>(dst - buf) / sizeof(Unit));
    return out;
}

} // namespace

IconvCodePage::IconvCodePage() : IconvCodePage(nl_langinfo(CODESET)) {}

IconvCodePage::IconvCodePage(const std::string& charset)
    : m_charset(charset), m_utf8(isUtf8Name(charset)), m_toAnsi(::iconv_open(charset.c_str(), kUtf16)),
      m_fromAnsi(::iconv_open(kUtf16, charset.c_str())) {}

IconvCodePage::~IconvCodePage() {
    if (m_toAnsi != kNoConverter) ::iconv_close(m_toAnsi);
    if (m_fromAnsi != kNoConverter) ::iconv_close(m_fromAnsi);
}

std::string IconvCodePage::toAnsi(const std::u16string& text) const {
    if (m_utf8) return utf16ToUtf8(text);
    if (m_toAnsi == kNoConverter) {
        // An unknown charset: only ASCII is certain to mean the same.
        std::string out;
        for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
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
    return convert<std::string>(m_toAnsi, reinterpret_cast<const char*>(text.data()),
                                text.size() * sizeof(char16_t), std::string("?"), skip);
}

std::u16string IconvCodePage::fromAnsi(const std::string& bytes) const {
    if (m_utf8) return utf8ToUtf16(bytes);
    if (m_fromAnsi == kNoConverter) {
        std::u16string out;
        for (char b : bytes) {
            auto u = static_cast<unsigned char>(b);
            out += u < 0x80 ? static_cast<char16_t>(u) : kReplacement;
        }
        return out;
    }
    auto skip = [](const char*, std::size_t) -> std::size_t { return 1; };
    return convert<std::u16string>(m_fromAnsi, bytes.data(), bytes.size(),
                                   std::u16string(1, kReplacement), skip);
}

} // namespace snipvault::posix
