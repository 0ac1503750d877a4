/*
 * Checks conversion between UTF-16 text and the bytes of a charset, in a lenient and a strict
 * form. toAnsi and fromAnsi put a question mark or U+FFFD where something cannot be converted. The
 * legacy calls work in the charset that legacyCharset reports, which may differ from the one the
 * converter was built with: toLegacyExact gives nothing rather than a substitute, and fromLegacy
 * raises a flag for bad bytes. The last test lets the process locale choose the charset.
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
    // The length is given because a string built from the bare literal would end at the NUL; the
    // conversion must not stop there either.
    std::u16string withNul(u"a\0b", 3);
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(withNul)), withNul);
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(text)), text);
    // Each of these characters takes two bytes, so 400000 bytes have to come through without a
    // loss where output is handed over in pieces.
    std::u16string big(200000, u'\u00e9');
    EXPECT_EQ(cp.fromAnsi(cp.toAnsi(big)), big);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(IconvCodePage, InvalidBytesDecodeToReplacementCharacters) {
    // Two names of one charset, which iconv must treat alike.
    for (const char* charset : {"UTF-8", "ISO-10646/UTF8/"}) {
        IconvCodePage cp(charset);
        // Each bad byte gets its own U+FFFD, not each bad sequence: the cut e2 82 gives two, f4 90
        // 80 80 gives four. The first literal is split because "b" is a hex digit and would
        // otherwise become part of the escape before it.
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
        // Good text goes through the same converter after the bad input, so an error must not
        // leave state behind that spoils the next call.
        EXPECT_EQ(cp.fromAnsi(cp.toAnsi(u"caf\u00e9 \U0001F600")), u"caf\u00e9 \U0001F600")
            << charset;
    }
}

TEST(IconvCodePage, UnencodableCharactersBecomeQuestionMarks) {
    IconvCodePage latin1("ISO-8859-1");
    // The emoji is two UTF-16 units but one character and gives one question mark, so together
    // with the euro sign there are two and not three.
    EXPECT_EQ(latin1.toAnsi(u"\u00e9\u20ac\U0001F600x"), "\xe9??x");
    IconvCodePage utf8("UTF-8");
    EXPECT_EQ(utf8.toAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
    // A low surrogate with nothing before it, which is also the whole text.
    EXPECT_EQ(utf8.toAnsi(std::u16string(1, char16_t(0xDC00))), "?");
}

TEST(IconvCodePage, UnknownCharsetFallsBackToAscii) {
    IconvCodePage cp("NO-SUCH-CHARSET-ANYWHERE");
    EXPECT_EQ(cp.toAnsi(u"ab\u00e9"), "ab?");
    EXPECT_EQ(cp.fromAnsi("ab\xe9"), u"ab\uFFFD");
}

struct LegacyCase {
    const char* locale;
    const char* legacy;
};

// Stores from before UTF-8 were written in the locale's 8-bit charset, or on Windows, most
// likely in 1252.
TEST(IconvCodePage, LegacyCharsetIsTheLocalesUnlessThatIsUtf8OrAscii) {
    // Both spellings of UTF-8, both names of ASCII and a name iconv does not know lead to CP1252.
    // Any other row keeps its own charset, also a multibyte one such as EUC-JP.
    const LegacyCase cases[] = {
        {"UTF-8", "CP1252"},          {"utf8", "CP1252"},
        {"ANSI_X3.4-1968", "CP1252"}, {"US-ASCII", "CP1252"},
        {"ISO-8859-1", "ISO-8859-1"}, {"ISO-8859-7", "ISO-8859-7"},
        {"EUC-JP", "EUC-JP"},         {"NO-SUCH-CHARSET-ANYWHERE", "CP1252"},
    };
    for (const auto& c : cases) {
        IconvCodePage cp(c.locale);
        EXPECT_EQ(cp.legacyCharset(), c.legacy) << c.locale;
        EXPECT_EQ(cp.storeWriting(), StoreWriting::Utf8) << c.locale;
    }
}

struct ExactCase {
    const char* charset;
    std::u16string text;
    // Nothing if even one character has no exact counterpart. Empty text is a success with empty
    // bytes, so the two must be told apart.
    std::optional<std::string> bytes;
};

TEST(IconvCodePage, LegacyConversionIsExactOrNothing) {
    // A converter for UTF-8 has CP1252 as its legacy charset, where the euro sign is byte 80;
    // ISO-8859-1 has no euro sign, so there the same character gives nothing.
    const ExactCase cases[] = {
        {"UTF-8", u"caf\u00e9 \u20ac \u201cq\u201d", "caf\xe9 \x80 \x93q\x94"},
        {"UTF-8", u"\u03a9", std::nullopt}, // no best fit to "O"
        {"UTF-8", u"\u221a", std::nullopt}, // nor to "v"
        {"UTF-8", u"\U0001F44D", std::nullopt},
        {"UTF-8", std::u16string(u"a") + char16_t(0xD800), std::nullopt},
        {"UTF-8", u"", ""},
        {"ISO-8859-1", u"caf\u00e9", "caf\xe9"},
        {"ISO-8859-1", u"\u20ac", std::nullopt},
        {"ISO-8859-7", u"\u039a\u03b1", "\xca\xe1"},
        {"EUC-JP", u"\u65e5\u672c", "\xc6\xfc\xcb\xdc"},
        {"NO-SUCH-CHARSET-ANYWHERE", u"\u20ac", "\x80"},
    };
    for (const auto& c : cases) {
        IconvCodePage cp(c.charset);
        EXPECT_EQ(cp.toLegacyExact(c.text), c.bytes) << c.charset << " " << c.bytes.value_or("-");
    }
}

TEST(IconvCodePage, LegacyBytesThatAreNotValidAreReported) {
    struct Case {
        const char* charset;
        std::string bytes;
        std::u16string text;
        bool invalid;
    };
    // Bad bytes do not stop the decoding: in the EUC-JP row c6 fc is one character, and the lone
    // c6 after it becomes U+FFFD and sets the flag. NUL and ff are ordinary characters in
    // ISO-8859-1 and must not set it.
    const Case cases[] = {
        {"UTF-8", "caf\xe9 \x80", u"caf\u00e9 \u20ac", false},
        {"UTF-8",
         "a\x81"
         "b",
         u"a\uFFFDb", true}, // unassigned in 1252
        {"ISO-8859-7", "\xe1\xae", u"\u03b1\uFFFD", true},
        {"EUC-JP", "\xc6\xfc\xc6", u"\u65e5\uFFFD", true}, // cut after a lead byte
        {"ISO-8859-1", std::string("\0\xff", 2), std::u16string(u"\0\u00ff", 2), false},
    };
    for (const auto& c : cases) {
        IconvCodePage cp(c.charset);
        bool invalid = false;
        EXPECT_EQ(cp.fromLegacy(c.bytes, invalid), c.text) << c.charset;
        EXPECT_EQ(invalid, c.invalid) << c.charset;
    }
}

TEST(IconvCodePage, DefaultIsTheLocaleCharset) {
    // The locale belongs to the whole process. It has to be set before the converter is built
    // without a name, and it goes back to "C" at the end for the tests that follow; the checks
    // between are EXPECT, so a failed one does not skip that.
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    IconvCodePage cp;
    EXPECT_EQ(cp.charset(), "UTF-8");
    EXPECT_EQ(cp.legacyCharset(), "CP1252");
    EXPECT_EQ(cp.toAnsi(u"\u00e9"), "\xc3\xa9");
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace snipvault
