#include "platform/qt/MultiLineBox.h"

#include "platform/qt/FocusRing.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <deque>

namespace snipvault::qt {
namespace {

// Positions in the result differ from those in the model: in "a\r\nb" the b is at 3, here it is at
// 2.
QString forDisplay(const std::u16string& text) {
    QString q = toQt(text);
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return q;
}

// Where the document would end the text's first paragraph.
qsizetype firstParagraphEnd(const QString& q) {
    // "ab\ncd" gives 2, so that the truncate in showText leaves "ab"; a break at the start gives 0
    // and an empty line.
    for (qsizetype i = 0; i < q.size(); ++i) {
        const char16_t c = q[i].unicode();
        if (c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) return i;
    }
    return q.size();
}

// A setting not compared here does not tell two cached lines apart, so one that comes to differ
// between boxes must be added.
bool sameOption(const QTextOption& a, const QTextOption& b) {
    return a.alignment() == b.alignment() && a.textDirection() == b.textDirection() &&
           a.wrapMode() == b.wrapMode() && a.flags() == b.flags() &&
           a.tabStopDistance() == b.tabStopDistance();
}

// The first lines of the boxes not being worked in, laid out once and shared by text, so that a
// text moving down the recent list is shaped once and not again in every box it passes.
class LineCache {
  public:
    // Searches from the most recently used entry and moves a hit to the front. Equal arguments
    // give the same pointer while the entry is kept, which showText uses to skip repaints.
    std::shared_ptr<const QTextLayout> get(const QString& text, const QFont& font,
                                           const QTextOption& option, qreal width, qreal margin) {
        const QString fontKey = font.key();
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
            if (it->width == width && it->margin == margin && it->text == text &&
                it->fontKey == fontKey && sameOption(it->option, option)) {
                // Taken before the entry is moved out, which leaves its layout pointer null.
                std::shared_ptr<const QTextLayout> found = it->layout;
                if (it != m_lines.begin()) {
                    Line moved = std::move(*it);
                    m_lines.erase(it);
                    m_lines.push_front(std::move(moved));
                }
                return found;
            }
        auto layout = std::make_shared<QTextLayout>(text, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true); // drawn at every paint
        layout->beginLayout();
        // One line is asked for, so text that wraps past the width is never laid out.
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(margin, 0));
        }
        layout->endLayout();
        m_lines.push_front({text, fontKey, option, width, margin, layout});
        // A 41st entry pushes out the one unused for longest; a box still drawing that layout
        // keeps it alive by its own shared pointer.
        if (m_lines.size() > kKept) m_lines.pop_back();
        return layout;
    }

  private:
    static constexpr std::size_t kKept = 40; // every box's line and a few on their way down
    // Width and margin are part of the key because the layout has its wrap and its position fixed
    // in it.
    struct Line {
        QString text;
        QString fontKey;
        QTextOption option;
        qreal width;
        qreal margin;
        std::shared_ptr<const QTextLayout> layout;
    };
    std::deque<Line> m_lines;
};

LineCache& lineCache() {
    static LineCache cache;
    return cache;
}

} // namespace

MultiLineBox::MultiLineBox(QWidget* parent, TextBox& box, EditClipboard clipboard)
    : QPlainTextEdit(parent), m_box(&box), m_clipboard(std::move(clipboard)) {
    if (box.scrollBars()) {
        setLineWrapMode(NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        // One line high: no room for bars, the text wraps at the box's width.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(1);
    }
    setTabChangesFocus(true);
    installBoxAccessible();
    showText(box.text());
    connect(this, &QPlainTextEdit::textChanged, [this] { edited(); });
}

// A box whose model was detached counts as one-line too.
bool MultiLineBox::oneLine() const {
    return !m_box || !m_box->scrollBars();
}

MultiLineBox::~MultiLineBox() = default;

// Until the user works in it, a one-line box draws the first line of its text itself, laid out
// once, and its document stays empty: filling a document, laying it out and painting it cost
// more than anything else at a change of the recent list. The model keeps the whole text, and
// focus brings all of it into the document.
void MultiLineBox::showText(const std::u16string& text) {
    if (oneLine() && !hasFocus()) {
        QString q = forDisplay(preview(text, previewLength(*this, text)));
        // A QTextLayout takes a single paragraph, so all from the first break on must go.
        q.truncate(firstParagraphEnd(q));
        const qreal margin = document()->documentMargin();
        std::shared_ptr<const QTextLayout> line = lineCache().get(
            q, font(), document()->defaultTextOption(), viewport()->width() - 2 * margin, margin);
        // clear() raises textChanged while m_drawn is still false, so m_showing alone keeps edited
        // from writing an empty text to the model.
        if (!m_drawn) {
            m_showing = true;
            clear();
            m_showing = false;
            m_drawn = true;
        }
        // No document change announces the text in this state, so it is told here, as a
        // replacement from position 0 of what was last told.
        if (QAccessible::isActive()) {
            QString whole = forDisplay(text);
            if (whole != m_told) {
                QAccessibleTextUpdateEvent told(this, 0, m_told, whole);
                QAccessible::updateAccessibility(&told);
                m_told = std::move(whole);
            }
        }
        // Comparing pointers is enough: the cache returns the same layout for the same line, and a
        // line laid out anew costs one repaint at most.
        if (line != m_line) {
            m_line = std::move(line);
            viewport()->update();
        }
        return;
    }
    QString q = forDisplay(text);
    // Setting an equal text again would throw away the caret, the selection and the undo history.
    if (!m_drawn && q == toPlainText()) return;
    showInDocument(q);
}

bool MultiLineBox::fillDocument() {
    if (!m_drawn) return true;
    // While drawn, the model has the only whole copy of the text, so without it there is nothing
    // to fill in.
    if (!m_box) return false;
    showInDocument(forDisplay(m_box->text()));
    return true;
}

void MultiLineBox::showInDocument(const QString& text) {
    // The state changes first, so that a call into the box during setPlainText is answered from
    // the document.
    m_drawn = false;
    m_line.reset();
    m_told.clear();
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

QString MultiLineBox::wholeText() const {
    if (m_drawn) return m_box ? forDisplay(m_box->text()) : QString();
    return toPlainText();
}

void MultiLineBox::paintEvent(QPaintEvent* e) {
    if (!m_drawn) {
        QPlainTextEdit::paintEvent(e);
        return;
    }
    if (!m_line || m_line->lineCount() == 0) return;
    // As the document's own paint: the first line at the margin, clipped where its caret
    // would end.
    const qreal margin = document()->documentMargin();
    // The left margin is already in the line's position, set in LineCache::get, so only the top
    // one is added.
    const QPointF offset(0, margin);
    const qreal natural = m_line->lineAt(0).naturalTextWidth() + 2 * margin;
    QRect clip = e->rect();
    // In a viewport 200 wide, a text 50 wide with margin 1 and a caret of 1 gives max(200, 52) - 1
    // + 1 = 200.
    const int maxX = static_cast<int>(offset.x() + std::max<qreal>(viewport()->width(), natural) -
                                      margin + cursorWidth());
    clip.setRight(std::min(clip.right(), maxX));
    QPainter painter(viewport());
    painter.setBrushOrigin(offset);
    painter.setClipRect(clip);
    painter.setPen(palette().text().color());
    m_line->draw(&painter, offset, {}, clip);
}

void MultiLineBox::focusInEvent(QFocusEvent* e) {
    tellFocusFirst(*this);
    fillDocument();
    QPlainTextEdit::focusInEvent(e);
    update(); // the ring
}

// The style draws no focus on the frame of a box like this, and the caret blinks and then
// stops: the ring shows the focus at every moment. Drawn over the frame, which the box's own
// paint has just drawn.
bool MultiLineBox::event(QEvent* e) {
    const bool handled = QPlainTextEdit::event(e);
    if (e->type() == QEvent::Paint && hasFocus()) drawFocusRing(*this);
    return handled;
}

// A drag that leaves without a drop leaves the document filled until the next showText.
void MultiLineBox::dragEnterEvent(QDragEnterEvent* e) {
    fillDocument(); // a drop lands in the whole text
    QPlainTextEdit::dragEnterEvent(e);
}

void MultiLineBox::changeEvent(QEvent* e) {
    // The base class goes first, so that the line is laid out with the new font and direction.
    QPlainTextEdit::changeEvent(e);
    if (m_drawn && m_box &&
        (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange ||
         e->type() == QEvent::StyleChange))
        showText(m_box->text());
}

void MultiLineBox::edited() {
    // While drawn, the empty document is not the text, and taking it for an edit would wipe the
    // model.
    if (m_showing || !m_box || m_drawn) return;
    QString q = toPlainText();
    // The box shows CR LF as one line break: an unchanged text must not count as an edit.
    if (forDisplay(m_box->text()) == q) return;
    // One CR LF in the model turns every break into CR LF, newly typed ones too: "a\r\nb" with an
    // x typed at the end is stored as "a\r\nbx". A model with none keeps "\n".
    if (m_box->text().find(u"\r\n") != std::u16string::npos)
        q.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    m_box->setText(fromQt(q));
}

void MultiLineBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 || ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                                   m_box && !m_box->takesEnter())) {
        e->ignore(); // the form decides what Enter does
        return;
    }
    switch (editKey(*e)) {
    case EditKey::Copy:
        (void)copySelection(); // a failure was told
        return;
    case EditKey::Cut:
        if (copySelection()) textCursor().removeSelectedText();
        return;
    case EditKey::Paste:
        paste();
        return;
    case EditKey::None:
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
}

void MultiLineBox::contextMenuEvent(QContextMenuEvent* e) {
    EditActions a;
    a.undo = [this] { undo(); };
    a.redo = [this] { redo(); };
    a.cut = [this] {
        if (copySelection()) textCursor().removeSelectedText();
    };
    a.copy = [this] { (void)copySelection(); };
    a.paste = [this] { paste(); };
    a.erase = [this] { textCursor().removeSelectedText(); };
    a.selectAll = [this] { selectAll(); };
    a.canUndo = document()->isUndoAvailable();
    a.canRedo = document()->isRedoAvailable();
    a.hasSelection = textCursor().hasSelection();
    execEditMenu(this, e->globalPos(), a);
}

void MultiLineBox::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    if (m_box && m_box->scrollBars()) return;
    // A box one line high shows whole lines only: the start of a wrapped second line would
    // peek out under the first.
    const int inside = height() - 2 * frameWidth();
    const int line =
        fontMetrics().lineSpacing() + 2 * static_cast<int>(document()->documentMargin());
    // With 48 inside and a line of 17 + 2 = 19, 48 % 19 = 10 is left over and goes to the bottom
    // margin, leaving two whole lines. The sum starts from the box's height, which that margin
    // does not change, so a repeated call gives the same result. A box lower than one line gets no
    // margin.
    const int spare = inside % line;
    setViewportMargins(0, 0, 0, inside > line ? spare : 0);
    if (m_drawn && m_box) showText(m_box->text()); // a wider box shows more
}

void MultiLineBox::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    update();
    // A one-line box left by the user shows its text from the start again; its own context
    // menu leaves the text and the selection where they are.
    if (m_box && !m_box->scrollBars() && e->reason() != Qt::PopupFocusReason) {
        verticalScrollBar()->setValue(0);
        showText(m_box->text());
    }
}

void MultiLineBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base class selects the word first, so the handler finds the selection made.
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (m_box && m_box->DblClick) m_box->DblClick();
}

bool MultiLineBox::copySelection() {
    QTextCursor c = textCursor();
    if (!c.hasSelection() || !m_clipboard.setText) return true;
    QString s = c.selectedText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    return m_clipboard.setText(fromQt(s));
}

QTextCursor MultiLineBox::cursorOver(qsizetype start, qsizetype end) const {
    const int size = document()->characterCount() - 1; // without the last paragraph's end
    QTextCursor c(document());
    c.setPosition(static_cast<int>(std::clamp<qsizetype>(start, 0, size)));
    c.setPosition(static_cast<int>(std::clamp<qsizetype>(end, 0, size)), QTextCursor::KeepAnchor);
    return c;
}

QString MultiLineBox::readerText() const {
    return wholeText();
}

qsizetype MultiLineBox::readerCaret() const {
    return m_drawn ? 0 : textCursor().position();
}

TextSpan MultiLineBox::readerSelection() const {
    if (m_drawn) return {};
    const QTextCursor c = textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

void MultiLineBox::readerSelect(qsizetype start, qsizetype end) {
    if (fillDocument()) setTextCursor(cursorOver(start, end));
}

QRect MultiLineBox::readerCharacterRect(qsizetype at) const {
    if (m_drawn) return {};
    QRect r = cursorRect(cursorOver(at, at));
    const QRect next = cursorRect(cursorOver(at + 1, at + 1));
    if (next.top() == r.top() && next.left() > r.left()) r.setRight(next.left() - 1);
    r.moveTo(viewport()->mapToGlobal(r.topLeft()));
    return r;
}

qsizetype MultiLineBox::readerPositionAt(const QPoint& global) {
    if (m_drawn) return -1;
    return cursorForPosition(viewport()->mapFromGlobal(global)).position();
}

void MultiLineBox::readerReplace(qsizetype start, qsizetype end, const QString& text) {
    if (isReadOnly() || !fillDocument()) return;
    cursorOver(start, end).insertText(text);
}

void MultiLineBox::readerScrollTo(qsizetype start, qsizetype end) {
    if (!fillDocument()) return;
    const QTextCursor c = textCursor();
    setTextCursor(cursorOver(start, end));
    ensureCursorVisible();
    setTextCursor(c);
}

void MultiLineBox::paste() {
    if (!m_clipboard.text || isReadOnly()) return;
    std::optional<std::u16string> t = m_clipboard.text();
    // The text replaces the selection and reaches the model through edited, which restores CR LF
    // where the model uses it. With no text on the clipboard the selection stays.
    if (t) insertPlainText(forDisplay(*t));
}

} // namespace snipvault::qt
