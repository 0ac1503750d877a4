#include "platform/qt/TextSpans.h"

#include <gtest/gtest.h>

#include <chrono>

namespace snipvault::qt {
namespace {

using B = QAccessible::TextBoundaryType;

enum class Ask { At, Before, After };

struct Case {
    const char* what;
    const char16_t* text;
    Ask ask;
    B boundary;
    qsizetype at;
    TextSpan span;
};

// Positions in UTF-16 units. An answer at the text's end is part of every kind: a reader asks
// there when the caret is at the end.
const Case kCases[] = {
    {"a character", u"alpha one plus", Ask::At, B::CharBoundary, 13, {13, 14}},
    {"no character at the end", u"alpha one plus", Ask::At, B::CharBoundary, 14, {14, 14}},
    {"the last character is before the end",
     u"alpha one plus",
     Ask::Before,
     B::CharBoundary,
     14,
     {13, 14}},
    {"nothing after the end", u"alpha one plus", Ask::After, B::CharBoundary, 14, {14, 14}},
    {"an emoji is one character", u"a\U0001F600b", Ask::At, B::CharBoundary, 2, {1, 3}},
    {"a flag is one character", u"\U0001F1E9\U0001F1EA!", Ask::At, B::CharBoundary, 0, {0, 4}},
    {"a word with the space after it", u"alpha one plus", Ask::At, B::WordBoundary, 0, {0, 6}},
    {"the space after a word is the word's",
     u"alpha one plus",
     Ask::At,
     B::WordBoundary,
     5,
     {0, 6}},
    {"the word that starts there", u"alpha one plus", Ask::At, B::WordBoundary, 6, {6, 10}},
    {"the last word at the end", u"alpha one plus", Ask::At, B::WordBoundary, 14, {10, 14}},
    {"past the end is the end", u"alpha one plus", Ask::At, B::WordBoundary, 99, {10, 14}},
    {"a word takes all the gap after it", u"a   b", Ask::At, B::WordBoundary, 2, {0, 4}},
    {"the last word with the spaces after it", u"one  ", Ask::At, B::WordBoundary, 5, {0, 5}},
    {"the text before the first word", u"  ab", Ask::At, B::WordBoundary, 0, {0, 2}},
    {"the word before", u"alpha one plus", Ask::Before, B::WordBoundary, 7, {0, 6}},
    {"the word after", u"alpha one plus", Ask::After, B::WordBoundary, 0, {6, 10}},
    {"the word after the second", u"alpha one plus", Ask::After, B::WordBoundary, 6, {10, 14}},
    {"no word before the first", u"alpha one", Ask::Before, B::WordBoundary, 2, {0, 0}},
    {"nothing after the last word", u"alpha one", Ask::After, B::WordBoundary, 9, {9, 9}},
    {"a right-to-left word",
     u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
     Ask::At,
     B::WordBoundary,
     9,
     {5, 9}},
    {"a word after an emoji", u"\U0001F600 go", Ask::At, B::WordBoundary, 5, {3, 5}},
    {"a sentence with its space", u"One. Two.", Ask::At, B::SentenceBoundary, 0, {0, 5}},
    {"the last sentence at the end", u"One. Two.", Ask::At, B::SentenceBoundary, 9, {5, 9}},
    {"the sentence before", u"One. Two.", Ask::Before, B::SentenceBoundary, 9, {0, 5}},
    {"a line with its break", u"first\r\nsecond\n", Ask::At, B::LineBoundary, 2, {0, 7}},
    {"inside CR LF is the line it ends", u"first\r\nsecond\n", Ask::At, B::LineBoundary, 6, {0, 7}},
    {"the next line", u"first\r\nsecond\n", Ask::After, B::LineBoundary, 0, {7, 14}},
    {"the empty line after a last break",
     u"first\r\nsecond\n",
     Ask::At,
     B::LineBoundary,
     14,
     {14, 14}},
    {"the line before it", u"first\r\nsecond\n", Ask::Before, B::LineBoundary, 14, {7, 14}},
    {"a line is not where a box wraps",
     u"one long line",
     Ask::At,
     B::ParagraphBoundary,
     9,
     {0, 13}},
    {"the last line at the end", u"a\nb", Ask::At, B::LineBoundary, 3, {2, 3}},
    {"the whole text", u"a\nb", Ask::At, B::NoBoundary, 1, {0, 3}},
    {"an empty text", u"", Ask::At, B::WordBoundary, 0, {0, 0}},
    {"nothing before an empty text", u"", Ask::Before, B::LineBoundary, 0, {0, 0}},
};

TextSpan ask(const QString& text, Ask a, qsizetype at, B b) {
    switch (a) {
    case Ask::At:
        return spanAt(text, at, b);
    case Ask::Before:
        return spanBefore(text, at, b);
    case Ask::After:
        return spanAfter(text, at, b);
    }
    return {};
}

TEST(TextSpansTest, StretchesByBoundary) {
    for (const Case& c : kCases) {
        const TextSpan s = ask(QString::fromUtf16(c.text), c.ask, c.at, c.boundary);
        EXPECT_EQ(s.start, c.span.start) << c.what;
        EXPECT_EQ(s.end, c.span.end) << c.what;
    }
}

// A long text of words, punctuation and emoji: each answer at its ends comes back, whole.
TEST(TextSpansTest, EveryBoundaryAnswersAtTheEndsOfALongText) {
    QString text;
    while (text.size() < 65536)
        text += u"word, \U0001F600 \u05E9\u05DC\u05D5\u05DD. ";
    text += u"last";
    const qsizetype n = text.size();
    for (B b : {B::CharBoundary, B::WordBoundary, B::SentenceBoundary, B::LineBoundary,
                B::ParagraphBoundary, B::NoBoundary})
        for (qsizetype at : {qsizetype(0), n / 2, n - 1, n})
            for (Ask a : {Ask::At, Ask::Before, Ask::After}) {
                const TextSpan s = ask(text, a, at, b);
                EXPECT_LE(0, s.start) << int(b) << " " << at;
                EXPECT_LE(s.start, s.end) << int(b) << " " << at;
                EXPECT_LE(s.end, n) << int(b) << " " << at;
            }
    EXPECT_EQ(spanAt(text, n, B::WordBoundary), (TextSpan{n - 4, n}));
    EXPECT_EQ(spanAt(text, n, B::LineBoundary), (TextSpan{0, n}));
}

TEST(TextSpansTest, OffsetsInCharactersAndUnits) {
    const QString text = QString::fromUtf16(u"a\U0001F600b\U0001F1E9\U0001F1EA");
    struct Units {
        qsizetype units, points;
    };
    for (Units u : {Units{0, 0}, Units{1, 1}, Units{3, 2}, Units{4, 3}, Units{8, 5}})
        EXPECT_EQ(pointsOf(text, u.units), u.points) << u.units;
    for (Units u : {Units{0, 0}, Units{1, 1}, Units{3, 2}, Units{4, 3}, Units{8, 5}})
        EXPECT_EQ(unitsOf(text, u.points), u.units) << u.points;
    EXPECT_EQ(unitsOf(text, 99), 8) << "past the end is the end";
    EXPECT_EQ(pointsOf(text, 2), 2) << "half a pair counts as a character";
    EXPECT_EQ(unitsOf(text, -1), 0);
}

} // namespace
} // namespace snipvault::qt
