#pragma once

#include "platform/qt/TextSpans.h"

#include <QRect>
#include <QString>

class QPoint;
class QWidget;

namespace snipvault::qt {

// What a text box lets a screen reader read and do, in the box's own UTF-16 positions into
// readerText(). LineBox and MultiLineBox answer it; the accessible interface made for them
// turns it into AT-SPI's terms (offsets in characters) and answers every text question itself,
// so none reaches Qt's own boundary walk, which never returns at the text's end.
class ReadableBox {
  public:
    // The whole text, also while the box shows only its start.
    virtual QString readerText() const = 0;
    virtual bool readerReadOnly() const = 0;
    virtual bool readerMultiLine() const = 0;
    virtual qsizetype readerCaret() const = 0;
    // An empty span: nothing is selected.
    virtual TextSpan readerSelection() const = 0;
    // Selects from start to end, the caret at end; the whole text is put into the box first.
    virtual void readerSelect(qsizetype start, qsizetype end) = 0;
    // Where the character at a position shows, on the screen; empty when it does not show.
    virtual QRect readerCharacterRect(qsizetype at) const = 0;
    // The position at a point of the screen; -1 for none.
    virtual qsizetype readerPositionAt(const QPoint& global) = 0;
    // An edit a reader asks for, as the user's own; refused where the box refuses the user's.
    virtual void readerReplace(qsizetype start, qsizetype end, const QString& text) = 0;
    virtual void readerScrollTo(qsizetype start, qsizetype end) = 0;

  protected:
    ~ReadableBox() = default;
};

// Makes Qt's accessibility ask our interface for every ReadableBox; once is enough.
void installBoxAccessible();

// Called first thing when a box takes the focus. Qt tells a reader of the focus only after the
// box has told of its caret, and a reader that hears of the caret first takes the box for the
// focus already and says nothing when the focus comes. The box's caret and selection news wait
// until the focus has been told (or the event loop runs again), then follow it.
void tellFocusFirst(QWidget& box);

} // namespace snipvault::qt
