#pragma once

#include "platform/qt/BoxAccessible.h"
#include "platform/qt/EditSupport.h"

#include <QPlainTextEdit>

#include <memory>

class QTextLayout;

namespace snipvault::qt {

// A multi-line text box. Lines are shown with "\n"; a text that the model holds with CR LF
// line ends gets them back when the user edits it.
class MultiLineBox : public QPlainTextEdit, public ReadableBox {
  public:
    MultiLineBox(QWidget* parent, TextBox& box, EditClipboard clipboard);
    ~MultiLineBox() override;

    void showText(const std::u16string& text);
    void detachModel() { m_box = nullptr; }

    // The whole text as the box shows it, also while only its first line is drawn.
    QString wholeText() const;
    // True while the box draws its first line itself and its document is empty.
    bool drawn() const { return m_drawn; }
    // Puts the whole text into the document if it is only drawn; false without a model.
    bool fillDocument();

    QString readerText() const override;
    bool readerReadOnly() const override { return isReadOnly(); }
    bool readerMultiLine() const override { return true; }
    qsizetype readerCaret() const override;
    TextSpan readerSelection() const override;
    void readerSelect(qsizetype start, qsizetype end) override;
    QRect readerCharacterRect(qsizetype at) const override;
    qsizetype readerPositionAt(const QPoint& global) override;
    void readerReplace(qsizetype start, qsizetype end, const QString& text) override;
    void readerScrollTo(qsizetype start, qsizetype end) override;

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void edited();
    // The document takes the text, not reported back as an edit, and the drawn line goes.
    void showInDocument(const QString& text);
    bool oneLine() const;
    // False when the clipboard did not take the selection, which a cut then keeps.
    [[nodiscard]] bool copySelection();
    void paste();
    // A cursor in the document from start to end, both kept inside it.
    QTextCursor cursorOver(qsizetype start, qsizetype end) const;

    TextBox* m_box;
    EditClipboard m_clipboard;
    bool m_showing = false;
    bool m_drawn = false; // the document is empty and m_line is drawn instead
    std::shared_ptr<const QTextLayout> m_line;
    QString m_told; // the text a screen reader was last told of while drawn
};

} // namespace snipvault::qt
