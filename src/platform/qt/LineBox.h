#pragma once

#include "platform/qt/BoxAccessible.h"
#include "platform/qt/EditSupport.h"

#include <QLineEdit>

namespace snipvault::qt {

// A single-line text box. User edits are written back to the model; each kind of edit is first
// offered to the model's rule (TextBox::accepts), and typed characters go through its keyPress,
// which says what is inserted.
class LineBox : public QLineEdit, public ReadableBox {
  public:
    LineBox(QWidget* parent, TextBox& box, EditClipboard clipboard);

    // Shows the model's text without reporting it back as an edit.
    void showText(const std::u16string& text);
    void detachModel() { m_box = nullptr; }

    QString readerText() const override;
    // A hotkey box takes typing, one key at a time: no reader should call it read-only.
    bool readerReadOnly() const override { return isReadOnly() || !m_box; }
    bool readerMultiLine() const override { return false; }
    qsizetype readerCaret() const override { return m_partial ? 0 : cursorPosition(); }
    TextSpan readerSelection() const override;
    void readerSelect(qsizetype start, qsizetype end) override;
    QRect readerCharacterRect(qsizetype at) const override;
    qsizetype readerPositionAt(const QPoint& global) override;
    void readerReplace(qsizetype start, qsizetype end, const QString& text) override;
    // A line box shows the stretch around its caret; moving the caret for a reader's look
    // would be an edit of the user's place.
    void readerScrollTo(qsizetype, qsizetype) override {}

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool accepts(EditAction a) const { return m_box && m_box->accepts(a); }
    bool typedOnly() const { return m_box && m_box->typedOnly(); }
    void typed(const QString& chars);
    // False when the clipboard did not take the selection, which a cut then keeps.
    [[nodiscard]] bool copySelection();
    void paste();
    void edited();
    void showWhole();

    TextBox* m_box;
    EditClipboard m_clipboard;
    bool m_partial = false; // the box holds only the start of the model's text
};

} // namespace snipvault::qt
