#pragma once

#include "platform/qt/EditSupport.h"

#include <QPlainTextEdit>

namespace snipvault::qt {

// A multi-line text box. Lines are shown with "\n"; a text that the model holds with CR LF
// line ends gets them back when the user edits it.
class MultiLineBox : public QPlainTextEdit {
  public:
    MultiLineBox(QWidget* parent, TextBox& box, EditClipboard clipboard);

    void showText(const std::u16string& text);
    void detachModel() { m_box = nullptr; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void edited();
    bool oneLine() const;
    void copySelection();
    void paste();

    TextBox* m_box;
    EditClipboard m_clipboard;
    bool m_showing = false;
    bool m_partial = false; // the box holds only the start of the model's text
};

} // namespace snipvault::qt
