#include "storage/TextStore.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace snipvault {
namespace {

using fake::u16;
using fake::utf8;

const std::string T = "[Begin new text entry]\r\n";
const std::string R = "[Begin new recent entry]\r\n";
const std::string L = "[Last text on clipboard]\r\n";

struct Texts {
    std::array<std::u16string, 10> saved;
    std::array<std::u16string, 8> recent; // recent[0] is written in the last section
};

class TextStoreTest : public ::testing::Test {
  protected:
    fake::FakeCodePage codePage;
    TextStore store{codePage};

    std::string write(const Texts& t) {
        for (const auto& s : t.saved) store.writeSection(kTextMarker, s);
        for (std::size_t n = 1; n < t.recent.size(); ++n) store.writeSection(kRecentMarker, t.recent[n]);
        store.writeSection(kLastMarker, t.recent[0]);
        return store.takeBytes();
    }

    // The assigned slots only, e.g. "T0=Hello|R1=lunch|C=x", line ends shown as \r and \n.
    std::string read(const std::string& bytes) {
        StoreSlots s = store.read(bytes);
        std::string out;
        auto show = [&out](const std::string& name, const std::optional<std::u16string>& v) {
            if (!v) return;
            if (!out.empty()) out += '|';
            out += name + "=";
            for (char c : utf8(*v)) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        };
        for (int n = 0; n < 10; ++n) show("T" + std::to_string(n), s.saved[n]);
        for (int n = 0; n < 8; ++n) show("R" + std::to_string(n), s.recent[n]);
        show("C", s.current);
        return out;
    }
};

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

const std::string kWorkedExample = T + "Hello\r\n" + T + "Dear Sir,\r\nRegards\r\n" +
                                   repeat(T + "\r\n", 8) + R + "lunch at noon\r\n" +
                                   repeat(R + "\r\n", 6) + L + "invoice 42\r\n";

TEST_F(TextStoreTest, WorkedExampleIsWrittenByteForByte) {
    Texts t;
    t.saved[0] = u"Hello";
    t.saved[1] = u"Dear Sir,\r\nRegards";
    t.recent[1] = u"lunch at noon";
    t.recent[0] = u"invoice 42";
    std::string bytes = write(t);
    EXPECT_EQ(bytes, kWorkedExample);
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 37u);
}

TEST_F(TextStoreTest, WorkedExampleIsReadIntoItsSlots) {
    EXPECT_EQ(read(kWorkedExample), "T0=Hello|T1=Dear Sir,\\r\\nRegards|T2=|T3=|T4=|T5=|T6=|T7=|"
                                    "T8=|T9=|R1=lunch at noon|R2=|R3=|R4=|R5=|R6=|R7=|C=invoice 42");
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string slots;
};

TEST_F(TextStoreTest, ReadsDamagedAndUnusualFilesAsFarAsTheFormatAllows) {
    const ReadCase cases[] = {
        {"zero length", "", ""},
        {"one line", T, ""},
        {"one line without line end", "[Begin new text entry]", ""},
        {"first line is never looked at", "anything\r\nHello\r\n", "T0=Hello"},
        {"lone CR ends a line", T + "a\rb\r\n", "T0=a\\r\\nb"},
        {"lone LF stays in the line", T + "a\nb\r\n", "T0=a\\nb"},
        {"trailing lone CR", T + "a\r", "T0=a"},
        {"cut inside a section", T + "A\r\n" + T + "B", "T0=A|T1=B"},
        {"cut after a marker", T + "A\r\n" + T, "T0=A"},
        {"marker without text", T + T + "b\r\n", "T1=b"},
        {"markers are exact lines", T + "[Begin new text entry] \r\n[begin new text entry]\r\n",
         "T0=[Begin new text entry] \\r\\n[begin new text entry]"},
        {"NUL bytes are text", T + std::string("a\0b\r\n", 5), std::string("T0=a\0b", 6)},
        {"recent after three saved", T + "a\r\n" + T + "b\r\n" + T + "c\r\n" + R + "r\r\n",
         "T0=a|T1=b|T2=c|R3=r"},
        {"more than ten saved sections",
         repeat(T + "x\r\n", 11) + R + "r\r\n" + L + "c\r\n",
         "T0=x|T1=x|T2=x|T3=x|T4=x|T5=x|T6=x|T7=x|T8=x|T9=x"},
        {"recent wraps once only", repeat(T + "\r\n", 10) + repeat(R + "r\r\n", 8) + L + "c\r\n",
         "T0=|T1=|T2=|T3=|T4=|T5=|T6=|T7=|T8=|T9=|R1=r|R2=r|R3=r|R4=r|R5=r|R6=r|R7=r"},
        {"last line is the last-text marker", T + "a\r\n" + L, "T0=a"},
        {"last text of several lines", L + L + "a\r\n" + T + "b\r\n\r\n",
         "C=a\\r\\n[Begin new text entry]\\r\\nb\\r\\n"},
        {"last text without line end", L + L + "x", "C=x"},
        {"an empty last text", L + L + "\r\n", "C="},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.file), c.slots) << c.name;
}

TEST_F(TextStoreTest, ManyMarkersDoNotOverflowTheIndex) {
    std::string bytes = repeat(T, 40000) + "x\r\n" + L + "c\r\n";
    EXPECT_EQ(read(bytes), "");
}

TEST_F(TextStoreTest, TextsSurviveASaveAndReload) {
    Texts t;
    t.saved[0] = u"";
    t.saved[1] = u"ends with a line break\r\n";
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

TEST_F(TextStoreTest, AMarkerLineInATextLeavesEveryOtherTextInItsSlot) {
    Texts t;
    for (int n = 0; n < 10; ++n) t.saved[n] = u"saved " + u16(std::to_string(n));
    t.saved[3] = u"x\r\n[Begin new recent entry]\r\n[Last text on clipboard]";
    t.saved[4] = u"[Begin new text entry]";
    t.recent[2] = u"a\r[Begin new text entry]\r\nb";
    t.recent[0] = u"[Begin new text entry]\r\nkept as it is";
    StoreSlots s = store.read(write(t));
    EXPECT_EQ(s.saved[3], u"x\r\n[Begin new recent entry] \r\n[Last text on clipboard] ");
    EXPECT_EQ(s.saved[4], u"[Begin new text entry] ");
    EXPECT_EQ(s.recent[2], u"a\r\n[Begin new text entry] \r\nb");
    EXPECT_EQ(s.current, u"[Begin new text entry]\r\nkept as it is");
    for (int n : {0, 1, 2, 5, 6, 7, 8, 9}) EXPECT_EQ(s.saved[n], t.saved[n]) << n;
    for (int n : {1, 3, 7}) EXPECT_EQ(s.recent[n], u"") << n;
}

TEST_F(TextStoreTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    Texts t;
    t.saved[0] = u"caf\u00e9 \u20ac";
    std::string bytes = write(t);
    EXPECT_EQ(bytes.substr(T.size(), 8), "caf\xe9 ?\r\n");
    EXPECT_EQ(store.read(bytes).saved[0], u"caf\u00e9 ?");
}

} // namespace
} // namespace snipvault
