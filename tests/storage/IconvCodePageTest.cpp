/*
 * Checks IconvCodePage's conversion between UTF-16 and a charset's bytes, both for clean text and
 * for input that cannot be converted. Bad bytes decode to U+FFFD and characters without an
 * encoding become "?", so a conversion yields text in either direction.
 */
#include "platform/posix/IconvCodePage.h"

#include <gtest/gtest.h>

#include <clocale>

namespace snipvault {
namespace {

using posix::IconvCodePage;

TEST(IconvCodePage, Utf8RoundTripKeepsEveryCharacter) {
    IconvCodePage cp("UTF-8");
    const std::u16string text = u"caf\u00e9 \u20ac \U0001F600 a\r\nb";
    const std::string bytes = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 a";
    EXPECT_EQ(cp.toAnsi(u"caf\u00e9 \u20ac \U0001F600 a"), bytes);
    // The explicit length keeps the NUL in the text; without it the string would end after "a".
    std::u16string withNul(u"a\0b", 3);
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(withNul)), withNul);
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(text)), text);
    // 200000 characters of two bytes each make 400000 bytes, enough to show up a conversion that
    // handles only one buffer's worth.
    std::u16string big(200000, u'\u00e9');
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(big)), big);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(IconvCodePage, InvalidBytesDecodeToReplacementCharacters) {
    // The direct UTF-8 path and iconv's own (reached through another name of the charset).
    for (const char* charset : {"UTF-8", "ISO-10646/UTF8/"}) {
        IconvCodePage cp(charset);
        // Each byte that belongs to no valid sequence gives its own U+FFFD: the cut e2 82 gives
        // two, the surrogate ed a0 80 three, and f4 90 80 80 four.
        const DecodeCase cases[] = {
            {"stray byte",
             "a\xff"
             "b",
             u"a\uFFFDb"},
            {"cut sequence at the end", "a\xe2\x82", u"a\uFFFD\uFFFD"},
            {"lone continuation", "\x80z", u"\uFFFDz"},
            {"overlong form", "\xc0\xaf", u"\uFFFD\uFFFD"},
            {"empty", "", u""},
            {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
            {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
            {"four bytes", "\xf0\x9f\x98\x80", u"\U0001F600"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(cp.fromAnsi(c.bytes), c.text) << charset << ": " << c.name;
        EXPECT_EQ(cp.toAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b") << charset;
        EXPECT_EQ(cp.fromAnsi(cp.toAnsi(u"caf\u00e9 \U0001F600")), u"caf\u00e9 \U0001F600")
            << charset;
    }
}

TEST(IconvCodePage, UnencodableCharactersBecomeQuestionMarks) {
    IconvCodePage latin1("ISO-8859-1");
    // The emoji is two UTF-16 units but gives a single "?", so the four characters come out as
    // four bytes.
    EXPECT_EQ(latin1.toAnsi(u"\u00e9\u20ac\U0001F600x"), "\xe9??x");
    IconvCodePage utf8("UTF-8");
    EXPECT_EQ(utf8.toAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
    EXPECT_EQ(utf8.toAnsi(std::u16string(1, char16_t(0xDC00))), "?");
}

TEST(IconvCodePage, UnknownCharsetFallsBackToAscii) {
    IconvCodePage cp("NO-SUCH-CHARSET-ANYWHERE");
    EXPECT_EQ(cp.toAnsi(u"ab\u00e9"), "ab?");
    EXPECT_EQ(cp.fromAnsi("ab\xe9"), u"ab\uFFFD");
}

TEST(IconvCodePage, DefaultIsTheLocaleCharset) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    IconvCodePage cp;
    EXPECT_EQ(cp.charset(), "UTF-8");
    EXPECT_EQ(cp.toAnsi(u"\u00e9"), "\xc3\xa9");
    // Back to the locale a program starts in, so later tests in this process do not inherit UTF-8.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace snipvault
