#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace snipvault {
namespace {

// A U+FFFD in text marks the bytes as ill-formed.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

// One U+FFFD for each maximal part of a sequence that could not be completed.
TEST(Utf8, IllFormedBytesDecodeToOneReplacementForEachBrokenPart) {
    // In "\xe2\x82" both bytes begin a possible character, so the cut sequence gives one U+FFFD.
    // In "\xe0\x80\xaf" the \x80 may not follow \xe0, so each of the three bytes is broken by
    // itself and gives its own.
    const DecodeCase cases[] = {
        {"empty", "", u""},
        {"ASCII with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two to four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\x8d", u"\u00e9\u20ac\U0001F44D"},
        {"highest and lowest of each length",
         "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"
         "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF"},
        {"stray byte",
         "a\xff"
         "b",
         u"a\uFFFDb"},
        {"lone continuation", "\x80z", u"\uFFFDz"},
        {"cut three-byte sequence", "a\xe2\x82", u"a\uFFFD"},
        {"cut four-byte sequence before ASCII", "\xf0\x9f\x91z", u"\uFFFDz"},
        {"lead after lead", "\xe2\xc3\xa9", u"\uFFFD\u00e9"},
        {"overlong two bytes", "\xc0\xaf", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"five-byte form", "\xf8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        // Derived from the expected text, so a case with a correctly encoded U+FFFD would be
        // misjudged as invalid.
        bool valid = c.text.find(u'\uFFFD') == std::u16string::npos;
        // Alone, and amid runs of ASCII long enough to be checked eight bytes at a time.
        for (std::size_t run : {0, 7, 8, 9, 17}) {
            // A run of 7 puts the first byte of the case last in the first block of eight, a run
            // of 8 puts it at the start of the second.
            std::string ascii(run, 'x');
            std::u16string ascii16(run, u'x');
            bool replaced = false;
            EXPECT_EQ(utf8ToUtf16(ascii + c.bytes + ascii, replaced), ascii16 + c.text + ascii16)
                << c.name << " " << run;
            EXPECT_EQ(replaced, !valid) << c.name << " " << run;
            EXPECT_EQ(isValidUtf8(ascii + c.bytes + ascii), valid) << c.name << " " << run;
        }
    }
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

TEST(Utf8, EncodesEachLengthAndLoneSurrogatesAsReplacementCharacters) {
    // Together they are U+1F44D; either one without its partner must become U+FFFD.
    const char16_t high = 0xD83D, low = 0xDC4D;
    const EncodeCase cases[] = {
        {"pair", std::u16string{high, low}, "\xf0\x9f\x91\x8d"},
        {"high at the end", std::u16string(u"a") + high, "a\xef\xbf\xbd"},
        {"low alone", std::u16string{u'a', low, u'b'},
         "a\xef\xbf\xbd"
         "b"},
        {"reversed pair", std::u16string{low, high}, "\xef\xbf\xbd\xef\xbf\xbd"},
        {"two highs then a low", std::u16string{high, high, low}, "\xef\xbf\xbd\xf0\x9f\x91\x8d"},
        {"two and three bytes", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {"DEL and U+0080", u"\u007f\u0080", "\x7f\xc2\x80"},
    };
    for (const auto& c : cases) {
        // Alone, and after and before runs of ASCII that end on and off the units read sixteen
        // and four at a time.
        for (std::size_t run : {0, 1, 3, 4, 5, 8, 11, 15, 16, 17, 31, 33}) {
            // Runs of 3 and 15 leave the high half of a pair as the last unit of a block and the
            // low half as the first of the next.
            const std::string ascii(run, 'x');
            const std::u16string ascii16(run, u'x');
            bool replaced = false;
            EXPECT_EQ(utf16ToUtf8(ascii16 + c.text + ascii16, replaced), ascii + c.bytes + ascii)
                << c.name << " " << run;
            EXPECT_EQ(replaced, c.bytes.find("\xef\xbf\xbd") != std::string::npos)
                << c.name << " " << run;
        }
    }
}

TEST(Utf8, EveryScalarValueComesBack) {
    std::u16string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values and would come back as U+FFFD.
        if (c >= 0xD800 && c < 0xE000) continue;
        if (c < 0x10000) {
            all += static_cast<char16_t>(c);
        } else {
            // For U+1F44D the remainder is 0xF44D: its upper bits 0x3D give 0xD83D, its lower ten
            // bits 0x4D give 0xDC4D.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    bool replaced = false;
    std::string bytes = utf16ToUtf8(all, replaced);
    // The text contains U+FFFD itself, so the flag must tell a genuine one from a substitute.
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(isValidUtf8(bytes));
    EXPECT_EQ(utf8ToUtf16(bytes, replaced), all);
    EXPECT_FALSE(replaced);
}

} // namespace
} // namespace snipvault
