#include "platform/qt/LineBox.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>

#include <algorithm>

namespace snipvault::qt {

LineBox::LineBox(QWidget* parent, TextBox& box, EditClipboard clipboard)
    : QLineEdit(parent), m_box(&box), m_clipboard(std::move(clipboard)) {
    showText(box.text());
    setAcceptDrops(box.accepts(EditAction::Drop));
    connect(this, &QLineEdit::textEdited, [this] { edited(); });
    installBoxAccessible();
}

// Until the user works in it, a box holds only the start of a long text, shown from its
// start; the model keeps the whole text, and focus or a drag brings all of it into the box.
void LineBox::showText(const std::u16string& text) {
    const std::size_t n = previewLength(*this, text);
    const bool partial = !hasFocus() && text.size() > n;
    QString q = toQt(partial ? preview(text, n) : text);
    // Setting equal text again would still clear the undo history and move the cursor.
    if (q == QLineEdit::text() && partial == m_partial) return;
    m_partial = partial;
    setText(q);
    if (!hasFocus()) setCursorPosition(0);
}

void LineBox::showWhole() {
    if (m_partial && m_box) {
        m_partial = false;
        setText(toQt(m_box->text()));
    }
}

void LineBox::focusInEvent(QFocusEvent* e) {
    tellFocusFirst(*this);
    showWhole();
    QLineEdit::focusInEvent(e);
}

void LineBox::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    if (m_partial && m_box) showText(m_box->text()); // a wider box shows more
}

void LineBox::dragEnterEvent(QDragEnterEvent* e) {
    showWhole();
    QLineEdit::dragEnterEvent(e);
}

void LineBox::edited() {
    // A preview must not go back, or the model would lose the rest of its text. Typed-only boxes
    // are written by typed instead.
    if (m_box && !typedOnly() && !m_partial) m_box->setText(fromQt(text()));
}

void LineBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2) {
        e->ignore(); // the form decides what Enter and F2 do
        return;
    }
    // With nothing to delete, Delete is the form's (the History window's search box).
    if (e->key() == Qt::Key_Delete && text().isEmpty() && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    e->accept();
    switch (editKey(*e)) {
    case EditKey::Copy:
        if (accepts(EditAction::Copy)) (void)copySelection(); // a failure was told
        return;
    case EditKey::Cut:
        if (!accepts(EditAction::Cut) || !copySelection()) return;
        if (!isReadOnly()) del();
        edited();
        return;
    case EditKey::Paste:
        if (accepts(EditAction::Paste)) paste();
        return;
    case EditKey::None:
        break;
    }
    if (!typedOnly()) {
        if (e->key() != Qt::Key_Delete || accepts(EditAction::Delete)) QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->key() != Qt::Key_Delete && !e->text().isEmpty())
        typed(e->text());
    else if (isNavigationKey(*e))
        QLineEdit::keyPressEvent(e);
}

void LineBox::inputMethodEvent(QInputMethodEvent* e) {
    if (accepts(EditAction::Compose)) QLineEdit::inputMethodEvent(e);
    // Refused composition is swallowed here as well.
    e->accept();
}

void LineBox::typed(const QString& chars) {
    for (QChar c : chars) {
        if (!m_box) return;
        const int code = m_box->keyPress(c.unicode());
        // The handler may have detached the model, so the pointer is tested again.
        if (!m_box) return;
        // What the handler leaves is inserted, as any text box would.
        if (code == 8)
            backspace();
        else if (code >= 32)
            insert(QString(QChar(static_cast<char16_t>(code))));
        else
            continue;
        m_box->setText(fromQt(text()));
    }
}

void LineBox::contextMenuEvent(QContextMenuEvent* e) {
    if (!accepts(EditAction::ContextMenu)) {
        e->accept();
        return;
    }
    EditActions a;
    a.undo = [this] {
        undo();
        edited();
    };
    a.redo = [this] {
        redo();
        edited();
    };
    a.cut = [this] {
        if (!copySelection()) return;
        del();
        edited();
    };
    a.copy = [this] { (void)copySelection(); };
    a.paste = [this] { paste(); };
    a.erase = [this] {
        del();
        edited();
    };
    a.selectAll = [this] { selectAll(); };
    a.canUndo = isUndoAvailable();
    a.canRedo = isRedoAvailable();
    a.hasSelection = hasSelectedText();
    execEditMenu(this, e->globalPos(), a);
}

void LineBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton && !accepts(EditAction::Paste)) return e->accept();
    QLineEdit::mousePressEvent(e);
}

void LineBox::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the primary selection, which a hotkey box refuses.
    if (e->button() == Qt::MiddleButton && !accepts(EditAction::Paste)) return e->accept();
    QLineEdit::mouseReleaseEvent(e);
    // The base class has done its paste by now, so the result can go to the model.
    if (e->button() == Qt::MiddleButton) edited();
}

void LineBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (m_box && m_box->DblClick) m_box->DblClick();
}

QString LineBox::readerText() const {
    return m_partial && m_box ? toQt(m_box->text()) : text();
}

TextSpan LineBox::readerSelection() const {
    if (!hasSelectedText()) return {};
    return {selectionStart(), selectionEnd()};
}

void LineBox::readerSelect(qsizetype start, qsizetype end) {
    showWhole();
    const auto size = text().size();
    start = std::clamp<qsizetype>(start, 0, size);
    end = std::clamp<qsizetype>(end, 0, size);
    setSelection(static_cast<int>(start), static_cast<int>(end - start));
}

// Measured from the caret, whose place Qt tells: the text before a position is as wide as it
// is drawn.
QRect LineBox::readerCharacterRect(qsizetype at) const {
    const QString shown = text();
    if (at < 0 || at >= shown.size()) return {};
    const QFontMetrics m = fontMetrics();
    const QRect caret = cursorRect();
    const int x = caret.center().x() + m.horizontalAdvance(shown.left(at)) -
                  m.horizontalAdvance(shown.left(cursorPosition()));
    const QRect r(x, caret.top(), m.horizontalAdvance(shown.mid(at, 1)), caret.height());
    return QRect(mapToGlobal(r.topLeft()), r.size());
}

qsizetype LineBox::readerPositionAt(const QPoint& global) {
    return cursorPositionAt(mapFromGlobal(global));
}

// A box that takes only typed keys takes no text put in whole.
void LineBox::readerReplace(qsizetype start, qsizetype end, const QString& text) {
    if (readerReadOnly() || typedOnly()) return;
    showWhole();
    QString q = QLineEdit::text();
    start = std::clamp<qsizetype>(start, 0, q.size());
    end = std::clamp<qsizetype>(end, start, q.size());
    setText(q.replace(start, end - start, text));
    edited();
}

bool LineBox::copySelection() {
    if (hasSelectedText() && m_clipboard.setText && echoMode() == Normal)
        return m_clipboard.setText(fromQt(selectedText()));
    return true;
}

void LineBox::paste() {
    if (!m_clipboard.text || isReadOnly()) return;
    std::optional<std::u16string> t = m_clipboard.text();
    if (!t) return;
    // A single-line box keeps the first line, as Qt's own paste does.
    QString q = toQt(*t);
    // "ab\r\ncd" stops at 2 and inserts "ab". Text that starts with a break inserts nothing but
    // still removes the selection.
    qsizetype end = 0;
    while (end < q.size() && q[end] != u'\r' && q[end] != u'\n')
        ++end;
    insert(q.left(end));
    edited();
}

} // namespace snipvault::qt
