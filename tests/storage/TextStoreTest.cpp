/*
 * Checks that TextStore writes and reads one file of marked sections: ten saved texts, seven
 * recent ones, then the last clipboard text. The fixture's write() lays out a Texts in that order,
 * and read() flattens the parsed slots into one comparable string. Some tests hand raw bytes to
 * the reader, others compare the written bytes or go through a save and reload. codePage.writing
 * picks the encoding rule and has to be set before write(); reading goes by the bytes in the file,
 * not by that setting.
 */
#include "storage/TextStore.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace snipvault {
namespace {

using fake::u16;
using fake::utf8;

// Spelled out instead of built from kTextMarker and its kin, so a changed marker in the store
// fails the byte comparisons.
const std::string T = "[Begin new text entry]\r\n";
const std::string R = "[Begin new recent entry]\r\n";
const std::string L = "[Last text on clipboard]\r\n";

// Input for write(). Entries left alone are empty strings, which are still written as sections of
// their own.
struct Texts {
    std::array<std::u16string, 10> saved;
    std::array<std::u16string, 8> recent; // recent[0] is written in the last section
};

class TextStoreTest : public ::testing::Test {
  protected:
    // Declared before store because members are constructed in order and store takes it in its
    // constructor.
    fake::FakeCodePage codePage;
    TextStore store{codePage};

    std::string write(const Texts& t) {
        // The order is part of the format: a section carries no slot number, so the reader assigns
        // slots by position. Leaving out an empty text would move the ones after it.
        for (const auto& s : t.saved)
            store.writeSection(kTextMarker, s);
        for (std::size_t n = 1; n < t.recent.size(); ++n)
            store.writeSection(kRecentMarker, t.recent[n]);
        store.writeSection(kLastMarker, t.recent[0]);
        // Several tests call write() repeatedly on the same store and expect one complete file
        // each time, so nothing of an earlier file may remain after takeBytes().
        return store.takeBytes();
    }

    // The assigned slots only, e.g. "T0=Hello|R1=lunch|C=x", line ends shown as \r and \n.
    std::string read(const std::string& bytes) {
        StoreSlots s = store.read(bytes);
        std::string out;
        // An unassigned slot prints nothing, while an assigned empty one prints "T2=", so the two
        // cannot be confused in a comparison.
        auto show = [&out](const std::string& name, const std::optional<std::u16string>& v) {
            if (!v) return;
            if (!out.empty()) out += '|';
            out += name + "=";
            for (char c : utf8(*v))
                out += c == '\r'   ? std::string("\\r")
                       : c == '\n' ? std::string("\\n")
                                   : std::string(1, c);
        };
        for (int n = 0; n < 10; ++n)
            show("T" + std::to_string(n), s.saved[n]);
        for (int n = 0; n < 8; ++n)
            show("R" + std::to_string(n), s.recent[n]);
        show("C", s.current);
        return out;
    }
};

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Ten saved, seven recent and one last section. The lines add up to 2 + 3 + 8*2 for the saved
// texts, 2 + 6*2 for the recent ones and 2 for the last, which is 37.
const std::string kWorkedExample = T + "Hello\r\n" + T + "Dear Sir,\r\nRegards\r\n" +
                                   repeat(T + "\r\n", 8) + R + "lunch at noon\r\n" +
                                   repeat(R + "\r\n", 6) + L + "invoice 42\r\n";

TEST_F(TextStoreTest, WorkedExampleIsWrittenByteForByte) {
    Texts t;
    t.saved[0] = u"Hello";
    t.saved[1] = u"Dear Sir,\r\nRegards";
    t.recent[1] = u"lunch at noon";
    t.recent[0] = u"invoice 42";
    // ASCII is the same in every encoding, so both systems write the very same file.
    for (StoreWriting writing : {StoreWriting::LegacyWhenExact, StoreWriting::Utf8}) {
        codePage.writing = writing;
        std::string bytes = write(t);
        EXPECT_EQ(bytes, kWorkedExample);
        std::size_t lines = 0;
        // Steps over both bytes of each CR LF, so the search resumes after the pair it just
        // counted.
        for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2)
            ++lines;
        EXPECT_EQ(lines, 37u);
    }
}

TEST_F(TextStoreTest, WorkedExampleIsReadIntoItsSlots) {
    EXPECT_EQ(read(kWorkedExample),
              "T0=Hello|T1=Dear Sir,\\r\\nRegards|T2=|T3=|T4=|T5=|T6=|T7=|"
              "T8=|T9=|R1=lunch at noon|R2=|R3=|R4=|R5=|R6=|R7=|C=invoice 42");
}

// One raw file and the slots it must give, in the notation of read(). Strings holding NUL need an
// explicit length, or the literal would end at the NUL.
struct ReadCase {
    const char* name;
    std::string file;
    std::string slots;
};

// Slots follow a running count of markers, and a marker without text still uses one up: T, T, "b"
// gives T1=b. The first recent text lands in R3 after three saved sections, but in R1 after ten.
// Once the count runs past the end, as with an eleventh saved or an eighth recent section, nothing
// more is assigned, not even the last text. After the last-text marker everything is text, other
// markers included, and just the final line end is dropped.
TEST_F(TextStoreTest, ReadsDamagedAndUnusualFilesAsFarAsTheFormatAllows) {
    const ReadCase cases[] = {
        {"zero length", "", ""},
        {"one line", T, ""},
        {"one line without line end", "[Begin new text entry]", ""},
        {"first line is never looked at", "anything\r\nHello\r\n", "T0=Hello"},
        {"lone CR ends a line", T + "a\rb\r\n", "T0=a\\r\\nb"},
        {"lone LF stays in the line", T + "a\nb\r\n", "T0=a\\nb"},
        {"without any CR LF, LF ends a line",
         "[Begin new text entry]\nx\ny\n[Begin new text entry]\n\n[Last text on clipboard]\nc\n",
         "T0=x\\r\\ny|T1=|C=c"},
        {"without any CR LF, a lone CR still ends one", "[Begin new text entry]\na\rb\n",
         "T0=a\\r\\nb"},
        {"trailing lone CR", T + "a\r", "T0=a"},
        {"cut inside a section", T + "A\r\n" + T + "B", "T0=A|T1=B"},
        {"cut after a marker", T + "A\r\n" + T, "T0=A"},
        {"marker without text", T + T + "b\r\n", "T1=b"},
        {"markers are exact lines", T + "[Begin new text entry] \r\n[begin new text entry]\r\n",
         "T0=[Begin new text entry] \\r\\n[begin new text entry]"},
        {"NUL bytes are text", T + std::string("a\0b\r\n", 5), std::string("T0=a\0b", 6)},
        {"recent after three saved", T + "a\r\n" + T + "b\r\n" + T + "c\r\n" + R + "r\r\n",
         "T0=a|T1=b|T2=c|R3=r"},
        {"more than ten saved sections", repeat(T + "x\r\n", 11) + R + "r\r\n" + L + "c\r\n",
         "T0=x|T1=x|T2=x|T3=x|T4=x|T5=x|T6=x|T7=x|T8=x|T9=x"},
        {"recent wraps once only", repeat(T + "\r\n", 10) + repeat(R + "r\r\n", 8) + L + "c\r\n",
         "T0=|T1=|T2=|T3=|T4=|T5=|T6=|T7=|T8=|T9=|R1=r|R2=r|R3=r|R4=r|R5=r|R6=r|R7=r"},
        {"last line is the last-text marker", T + "a\r\n" + L, "T0=a"},
        {"last text of several lines", L + L + "a\r\n" + T + "b\r\n\r\n",
         "C=a\\r\\n[Begin new text entry]\\r\\nb\\r\\n"},
        {"last text without line end", L + L + "x", "C=x"},
        {"an empty last text", L + L + "\r\n", "C="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.file), c.slots) << c.name;
}

TEST_F(TextStoreTest, ManyMarkersDoNotOverflowTheIndex) {
    // The first marker falls on the skipped first line; the others follow each other without text,
    // so they assign nothing but keep counting. By "x" the count is far past the tenth slot, and
    // both "x" and "c" must be dropped.
    std::string bytes = repeat(T, 40000) + "x\r\n" + L + "c\r\n";
    EXPECT_EQ(read(bytes), "");
}

TEST_F(TextStoreTest, TextsSurviveASaveAndReload) {
    Texts t;
    t.saved[0] = u"";
    // The writer adds its own CR LF after the text and the reader removes exactly one, so a line
    // break that belongs to the text survives.
    t.saved[1] = u"ends with a line break\r\n";
    // The LF stays a plain character because the file contains CR LF elsewhere; it would end a
    // line only in a file without any CR LF.
    t.saved[2] = u"lone\nLF";
    t.saved[9] = u"\r\n\r\n";
    t.recent[1] = u"recent one";
    t.recent[7] = u"oldest";
    t.recent[0] = u"last\r\nof two lines";
    EXPECT_EQ(read(write(t)), "T0=|T1=ends with a line break\\r\\n|T2=lone\\nLF|T3=|T4=|T5=|T6=|"
                              "T7=|T8=|T9=\\r\\n\\r\\n|R1=recent one|R2=|R3=|R4=|R5=|R6=|R7=oldest|"
                              "C=last\\r\\nof two lines");
}

TEST_F(TextStoreTest, LoneCrComesBackAsCrLf) {
    Texts t;
    t.saved[0] = u"a\rb";
    EXPECT_EQ(store.read(write(t)).saved[0], u"a\r\nb");
}

// A text line equal to a marker is written with a space after it, so the exact match in the reader
// fails and no new section starts. The space stays in the text when it is read back. The last text
// needs no such change, since no marker is recognised after its own.
TEST_F(TextStoreTest, AMarkerLineInATextLeavesEveryOtherTextInItsSlot) {
    Texts t;
    for (int n = 0; n < 10; ++n)
        t.saved[n] = u"saved " + u16(std::to_string(n));
    t.saved[3] = u"x\r\n[Begin new recent entry]\r\n[Last text on clipboard]";
    t.saved[4] = u"[Begin new text entry]";
    // The lone CR ends a line for the reader, so the marker after it stands on a line of its own
    // and needs the space too.
    t.recent[2] = u"a\r[Begin new text entry]\r\nb";
    t.recent[0] = u"[Begin new text entry]\r\nkept as it is";
    // In the code page, and in UTF-8 after the mark (a Greek text that 1252 cannot hold).
    for (const char16_t* other : {u"caf\u00e9", u"\u039a\u03b1\u03bb\u03b7"}) {
        t.saved[8] = other;
        StoreSlots s = store.read(write(t));
        EXPECT_EQ(s.saved[3], u"x\r\n[Begin new recent entry] \r\n[Last text on clipboard] ");
        EXPECT_EQ(s.saved[4], u"[Begin new text entry] ");
        EXPECT_EQ(s.recent[2], u"a\r\n[Begin new text entry] \r\nb");
        EXPECT_EQ(s.current, u"[Begin new text entry]\r\nkept as it is");
        // Entries 3 and 4 are left out because they come back with the added spaces, as checked
        // above.
        for (int n : {0, 1, 2, 5, 6, 7, 8, 9})
            EXPECT_EQ(s.saved[n], t.saved[n]) << n;
        // The neighbours of recent[2] and the final slot: had its marker line opened a section,
        // the texts after it would have moved.
        for (int n : {1, 3, 7})
            EXPECT_EQ(s.recent[n], u"") << n;
    }
}

// The UTF-8 byte order mark, called "the mark" in the comments and case names below.
const std::string kBom = "\xEF\xBB\xBF";

// A store whose only text is saved entry 0, given as the bytes of that text.
std::string storeWithFirstText(const std::string& textBytes) {
    return T + textBytes + "\r\n" + repeat(T + "\r\n", 9) + repeat(R + "\r\n", 7) + L + "\r\n";
}

// A null cp1252 means the file has to be UTF-8 with the mark under LegacyWhenExact.
struct TextCase {
    const char* name;
    std::u16string text;
    std::u16string back; // what a reader gets
    std::string utf8;    // the text's bytes in UTF-8
    const char* cp1252;  // its bytes in Windows-1252, when the store may keep that code page
};

// MixedTextsComeBackFromOneFileInOneEncoding puts each of these in a saved slot of its own, so the
// table may hold ten entries at most.
const TextCase kTexts[] = {
    {"ASCII", u"plain text", u"plain text", "plain text", "plain text"},
    {"inside 1252", u"caf\u00e9 \u20ac \u201cq\u201d", u"caf\u00e9 \u20ac \u201cq\u201d",
     "caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d", "caf\xe9 \x80 \x93q\x94"},
    {"Greek", u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
     u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
     "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1", nullptr},
    {"CJK", u"\u4e2d\u6587", u"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87", nullptr},
    {"emoji", u"\U0001F44D", u"\U0001F44D", "\xf0\x9f\x91\x8d", nullptr},
    {"combining marks", u"e\u0301n\u0303", u"e\u0301n\u0303", "e\xcc\x81n\xcc\x83", nullptr},
    {"best fit only", u"\u03a9\u221a", u"\u03a9\u221a", "\xce\xa9\xe2\x88\x9a", nullptr},
    // Exact in 1252, but those bytes would read back as the UTF-8 of "\u00e9".
    {"1252 that spells UTF-8", u"\u00c3\u00a9", u"\u00c3\u00a9", "\xc3\x83\xc2\xa9", nullptr},
    {"lone surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", u"a\uFFFDb",
     "a\xef\xbf\xbd"
     "b",
     nullptr},
};

TEST_F(TextStoreTest, EachTextComesBackAndIsWrittenByTheSystemsRule) {
    for (const auto& c : kTexts) {
        Texts t;
        t.saved[0] = c.text;
        codePage.writing = StoreWriting::LegacyWhenExact;
        std::string onWindows = write(t);
        std::string expected =
            c.cp1252 ? storeWithFirstText(c.cp1252) : kBom + storeWithFirstText(c.utf8);
        EXPECT_EQ(onWindows, expected) << c.name;
        codePage.writing = StoreWriting::Utf8;
        std::string onLinux = write(t);
        EXPECT_EQ(onLinux, storeWithFirstText(c.utf8)) << c.name;
        // The setting is Utf8 by now, yet the 1252 bytes must still be read correctly. A lone
        // surrogate does not raise unreadable either: it became U+FFFD while writing, so the file
        // itself is valid UTF-8.
        for (const std::string& bytes : {onWindows, onLinux}) {
            StoreSlots s = store.read(bytes);
            EXPECT_EQ(s.saved[0], c.back) << c.name;
            EXPECT_FALSE(s.unreadable) << c.name;
        }
    }
}

TEST_F(TextStoreTest, MixedTextsComeBackFromOneFileInOneEncoding) {
    Texts t;
    std::size_t n = 0;
    for (const auto& c : kTexts)
        t.saved[n++] = c.text;
    t.recent[3] = u"\u4e2d\r\n\U0001F44D caf\u00e9";
    t.recent[0] = u"\u03a9\r\n\u20ac";
    for (StoreWriting writing : {StoreWriting::LegacyWhenExact, StoreWriting::Utf8}) {
        codePage.writing = writing;
        std::string bytes = write(t);
        // All texts share one file, so a single one outside 1252 brings in the mark under
        // LegacyWhenExact.
        EXPECT_EQ(bytes.starts_with(kBom), writing == StoreWriting::LegacyWhenExact);
        // One character outside 1252 puts every text in UTF-8, "caf\u00e9" included.
        EXPECT_NE(bytes.find("caf\xc3\xa9"), std::string::npos);
        StoreSlots s = store.read(bytes);
        n = 0;
        for (const auto& c : kTexts)
            EXPECT_EQ(s.saved[n++], c.back) << c.name;
        EXPECT_EQ(s.recent[3], t.recent[3]);
        EXPECT_EQ(s.current, t.recent[0]);
    }
}

// An empty optional means that the slot must stay unassigned, which differs from an empty text.
struct EncodingCase {
    const char* name;
    std::string file;
    std::optional<std::u16string> saved0, saved1;
    bool unreadable;
};

// With the mark, the file is UTF-8 whatever follows, and broken bytes become U+FFFD and set
// unreadable. Without it, one invalid sequence turns the whole file into 1252, where \xe9 is a
// letter but \x81 has no character and is reported. Bytes on the skipped first line do not count
// as unreadable.
TEST_F(TextStoreTest, TheWholeFileIsReadInTheEncodingItsBytesShow) {
    // Split in two because a hex escape takes in every hex digit after it, and "b" is one.
    const std::string bad = "a\xff"
                            "b";
    const EncodingCase cases[] = {
        {"1252 of earlier versions", T + "caf\xe9 \x80 \x93q\x94\r\n" + T + "x\r\n",
         u"caf\u00e9 \u20ac \u201cq\u201d", u"x", false},
        {"UTF-8 without the mark", T + "caf\xc3\xa9\r\n" + T + "\xe4\xb8\xad\r\n", u"caf\u00e9",
         u"\u4e2d", false},
        {"UTF-8 after the mark", kBom + T + "caf\xc3\xa9\r\n" + T + "\xf0\x9f\x91\x8d\r\n",
         u"caf\u00e9", u"\U0001F44D", false},
        // One line that is no UTF-8 makes every line legacy, the valid UTF-8 one included.
        {"decided once for all lines", T + "caf\xc3\xa9\r\n" + T + "caf\xe9\r\n",
         u"caf\u00c3\u00a9", u"caf\u00e9", false},
        {"mark, then bytes that are no UTF-8", kBom + T + "caf\xc3\xa9\r\n" + T + bad + "\r\n",
         u"caf\u00e9", u"a\uFFFDb", true},
        {"neither UTF-8 nor 1252", T + "\xe9\r\n" + T + "\x81\r\n", u"\u00e9", u"\uFFFD", true},
        {"what cannot be read on the skipped first line", kBom + "\xff\r\nx\r\n", u"x", {}, false},
        {"a mark inside a text", T + kBom + "x\r\n", u"\uFEFFx", {}, false},
        {"a mark inside a legacy text", T + kBom + "x\r\n" + T + "\xe9\r\n", u"\u00ef\u00bb\u00bfx",
         u"\u00e9", false},
        {"NUL in UTF-8",
         kBom + T + std::string("\xc3\xa9\0x\r\n", 6),
         std::u16string(u"\u00e9\0x", 3),
         {},
         false},
        {"lone CR and LF around UTF-8",
         kBom + "[Begin new text entry]\r\n\xce\xa9\nx\r\xe2\x82\xac",
         u"\u03a9\nx\r\n\u20ac",
         {},
         false},
        {"only the mark", kBom, {}, {}, false},
    };
    for (const auto& c : cases) {
        StoreSlots s = store.read(c.file);
        EXPECT_EQ(s.saved[0], c.saved0) << c.name;
        EXPECT_EQ(s.saved[1], c.saved1) << c.name;
        EXPECT_EQ(s.unreadable, c.unreadable) << c.name;
    }
}

TEST_F(TextStoreTest, WhatCannotBeReadIsReportedFromTheLastTextToo) {
    // The mark matters here: without it \xc0 would make the file legacy and read as a valid 1252
    // letter.
    StoreSlots s = store.read(kBom + T + "\r\n" + L + "ok\r\n\xc0\r\n");
    EXPECT_EQ(s.current, u"ok\r\n\uFFFD");
    EXPECT_TRUE(s.unreadable);
}

} // namespace
} // namespace snipvault
