#include "platform/qt/TextSpans.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace snipvault::qt {
namespace {

using Finder = QTextBoundaryFinder;

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool insideCrLf(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n';
}

TextSpan lineAt(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    if (insideCrLf(text, at)) --at; // CR LF is one line break
    qsizetype start = at;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    qsizetype end = at;
    while (end < n && !isLineBreak(text[end]))
        ++end;
    if (end < n) end += text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? 2 : 1;
    return {start, end};
}

// Walks the finder's boundaries from a position; every step moves strictly one way, so a walk
// ends at the text's ends at the latest, whatever the finder answers there.
class Boundaries {
  public:
    Boundaries(Finder::BoundaryType type, const QString& text)
        : m_finder(type, text), m_size(text.size()) {}

    Finder::BoundaryReasons reasonsAt(qsizetype at) {
        m_finder.setPosition(at);
        return m_finder.boundaryReasons();
    }
    // The first boundary after `from` with one of the reasons; the text's end when none.
    qsizetype next(qsizetype from, Finder::BoundaryReasons want) {
        m_finder.setPosition(from);
        for (qsizetype last = from, at; (at = m_finder.toNextBoundary()) > last; last = at)
            if (m_finder.boundaryReasons() & want) return at;
        return m_size;
    }
    // The last boundary before `from` with one of the reasons; -1 when none.
    qsizetype previous(qsizetype from, Finder::BoundaryReasons want) {
        m_finder.setPosition(from);
        for (qsizetype last = from, at; (at = m_finder.toPreviousBoundary()) >= 0 && at < last;
             last = at)
            if (m_finder.boundaryReasons() & want) return at;
        return -1;
    }

  private:
    Finder m_finder;
    qsizetype m_size;
};

constexpr Finder::BoundaryReasons kStart = Finder::StartOfItem;

// Words and sentences as AT-SPI's "start" boundaries have them: from the last start at or
// before the position to the next start after it, so an item takes the gap after it along and
// the text before the first item is one of its own.
TextSpan itemAt(const QString& text, qsizetype at, Finder::BoundaryType type) {
    Boundaries b(type, text);
    const qsizetype start =
        at < text.size() && b.reasonsAt(at) & kStart ? at : b.previous(at, kStart);
    return {std::max<qsizetype>(0, start), b.next(at, kStart)};
}

TextSpan graphemeAt(const QString& text, qsizetype at) {
    if (at >= text.size()) return {text.size(), text.size()};
    Finder f(Finder::Grapheme, text);
    f.setPosition(at);
    const qsizetype start = f.isAtBoundary() ? at : std::max<qsizetype>(0, f.toPreviousBoundary());
    f.setPosition(at);
    const qsizetype end = f.toNextBoundary();
    return {start, end > at ? end : text.size()};
}

TextSpan graphemeUntil(const QString& text, qsizetype at) {
    Finder f(Finder::Grapheme, text);
    f.setPosition(at);
    return {std::max<qsizetype>(0, f.toPreviousBoundary()), at};
}

// Which kind of stretch a boundary type asks for.
enum class Unit { Grapheme, Word, Sentence, Line, Whole };

Unit unitOf(QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::CharBoundary:
        return Unit::Grapheme;
    case QAccessible::WordBoundary:
        return Unit::Word;
    case QAccessible::SentenceBoundary:
        return Unit::Sentence;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return Unit::Line;
    case QAccessible::NoBoundary:
        return Unit::Whole;
    }
    return Unit::Whole;
}

Finder::BoundaryType finderType(Unit u) {
    return u == Unit::Word ? Finder::Word : Finder::Sentence;
}

} // namespace

TextSpan spanAt(const QString& text, qsizetype at, QAccessible::TextBoundaryType type) {
    const qsizetype n = text.size();
    at = std::clamp<qsizetype>(at, 0, n);
    if (n == 0) return {};
    switch (const Unit u = unitOf(type)) {
    case Unit::Grapheme:
        return graphemeAt(text, at);
    case Unit::Word:
    case Unit::Sentence:
        return itemAt(text, at, finderType(u));
    case Unit::Line:
        return lineAt(text, at);
    case Unit::Whole:
        return {0, n};
    }
    return {at, at};
}

TextSpan spanBefore(const QString& text, qsizetype at, QAccessible::TextBoundaryType type) {
    const TextSpan here = spanAt(text, at, type);
    if (here.start <= 0) return {};
    switch (const Unit u = unitOf(type)) {
    case Unit::Grapheme:
        return graphemeUntil(text, here.start);
    case Unit::Word:
    case Unit::Sentence:
        return itemAt(text, here.start - 1, finderType(u));
    case Unit::Line:
        return lineAt(text, here.start - 1);
    case Unit::Whole:
        break;
    }
    return {};
}

TextSpan spanAfter(const QString& text, qsizetype at, QAccessible::TextBoundaryType type) {
    const qsizetype n = text.size();
    const TextSpan here = spanAt(text, at, type);
    if (here.end >= n) return {n, n};
    switch (const Unit u = unitOf(type)) {
    case Unit::Grapheme:
        return graphemeAt(text, here.end);
    case Unit::Word:
    case Unit::Sentence:
        return itemAt(text, here.end, finderType(u));
    case Unit::Line:
        return lineAt(text, here.end);
    case Unit::Whole:
        break;
    }
    return {n, n};
}

qsizetype pointsOf(const QString& text, qsizetype units) {
    units = std::clamp<qsizetype>(units, 0, text.size());
    qsizetype points = units;
    for (qsizetype i = 1; i < units; ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --points;
    return points;
}

qsizetype unitsOf(const QString& text, qsizetype points) {
    const qsizetype n = text.size();
    qsizetype at = 0;
    for (qsizetype p = 0; p < points && at < n; ++p)
        at += text[at].isHighSurrogate() && at + 1 < n && text[at + 1].isLowSurrogate() ? 2 : 1;
    return at;
}

} // namespace snipvault::qt
