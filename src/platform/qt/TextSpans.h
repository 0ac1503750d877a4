#pragma once

#include <QAccessible>
#include <QString>

namespace snipvault::qt {

// A stretch [start, end) of a box's text, in UTF-16 units.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TextSpan&) const = default;
};

// The character, word, sentence, line or paragraph of the text at a position, as a screen reader
// asks for them; positions outside the text are taken as its nearest end. Each answer costs a
// walk over at most the stretch it returns and its neighbours, and always ends.
// - a character is a whole grapheme; at the text's end there is none (an empty span there);
// - a word runs from its start to the next word's, the gap after it included, as a reader
//   moving by word expects; the text before the first word is one of its own;
// - a sentence likewise, with the space after it;
// - a line or paragraph runs to and with its line break; the lines are those of the text, not
//   those a box happens to wrap it into, so a box reads the same while it draws only its start.
TextSpan spanAt(const QString& text, qsizetype at, QAccessible::TextBoundaryType type);
// The stretch before the one at the position, and the one after it; empty spans at the text's
// start and end when there is none.
TextSpan spanBefore(const QString& text, qsizetype at, QAccessible::TextBoundaryType type);
TextSpan spanAfter(const QString& text, qsizetype at, QAccessible::TextBoundaryType type);

// AT-SPI counts offsets in characters (code points), Qt's boxes in UTF-16 units. A count of
// points past the text's end is its end.
qsizetype pointsOf(const QString& text, qsizetype units);
qsizetype unitsOf(const QString& text, qsizetype points);

} // namespace snipvault::qt
