#include "platform/qt/MultiLineBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace snipvault::qt {
namespace {

QString forDisplay(const std::u16string& text) {
    QString q = toQt(text);
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return q;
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
    showText(box.text());
    connect(this, &QPlainTextEdit::textChanged, [this] { edited(); });
}

bool MultiLineBox::oneLine() const {
    return !m_box || !m_box->scrollBars();
}

// Until the user works in it, a one-line box holds only the start of its text: the model keeps
// the whole text, and focus brings all of it into the box.
void MultiLineBox::showText(const std::u16string& text) {
    const std::size_t n = previewLength(*this, text);
    const bool partial = oneLine() && !hasFocus() && text.size() > n;
    QString q = forDisplay(partial ? preview(text, n) : text);
    if (q == toPlainText() && partial == m_partial) return;
    m_showing = true;
    setPlainText(q);
    m_showing = false;
    m_partial = partial;
}

void MultiLineBox::focusInEvent(QFocusEvent* e) {
    if (m_partial && m_box) showText(m_box->text());
    QPlainTextEdit::focusInEvent(e);
}

void MultiLineBox::edited() {
    if (m_showing || !m_box || m_partial) return;
    QString q = toPlainText();
    // The box shows CR LF as one line break: an unchanged text must not count as an edit.
    if (forDisplay(m_box->text()) == q) return;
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
        copySelection();
        return;
    case EditKey::Cut:
        copySelection();
        textCursor().removeSelectedText();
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
        copySelection();
        textCursor().removeSelectedText();
    };
    a.copy = [this] { copySelection(); };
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
    if (m_partial && m_box) showText(m_box->text()); // a wider box shows more
    // A box one line high shows whole lines only: the start of a wrapped second line would
    // peek out under the first.
    const int inside = height() - 2 * frameWidth();
    const int line =
        fontMetrics().lineSpacing() + 2 * static_cast<int>(document()->documentMargin());
    const int spare = inside % line;
    setViewportMargins(0, 0, 0, inside > line ? spare : 0);
}

void MultiLineBox::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    // A one-line box left by the user shows its text from the start again.
    if (m_box && !m_box->scrollBars()) {
        verticalScrollBar()->setValue(0);
        showText(m_box->text());
    }
}

void MultiLineBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (m_box && m_box->DblClick) m_box->DblClick();
}

void MultiLineBox::copySelection() {
    QTextCursor c = textCursor();
    if (!c.hasSelection() || !m_clipboard.setText) return;
    QString s = c.selectedText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    m_clipboard.setText(fromQt(s));
}

void MultiLineBox::paste() {
    if (!m_clipboard.text || isReadOnly()) return;
    std::optional<std::u16string> t = m_clipboard.text();
    if (t) insertPlainText(forDisplay(*t));
}

} // namespace snipvault::qt
