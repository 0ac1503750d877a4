#include "platform/qt/BoxAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace snipvault::qt {
namespace {

// Every offset a reader gives or gets is in characters; the box is asked in UTF-16 units. The
// text holds no attributes: one run covers all of it, so a reader that speaks the text run by
// run speaks all of it.
class BoxAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
  public:
    BoxAccessible(QWidget* widget, ReadableBox& box)
        : QAccessibleWidget(widget, QAccessible::EditableText), m_box(box) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = m_box.readerReadOnly();
        s.editable = !s.readOnly;
        s.multiLine = m_box.readerMultiLine();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return m_box.readerText();
        return QAccessibleWidget::text(t);
    }

    QString text(int start, int end) const override {
        const QString whole = m_box.readerText();
        const qsizetype from = unitsOf(whole, start);
        const qsizetype to = end < 0 ? whole.size() : std::max(from, unitsOf(whole, end));
        return whole.mid(from, to - from);
    }
    int characterCount() const override {
        const QString whole = m_box.readerText();
        return points(whole, whole.size());
    }

    int cursorPosition() const override { return points(m_box.readerText(), m_box.readerCaret()); }
    void setCursorPosition(int position) override {
        const qsizetype at = unitsOf(m_box.readerText(), position);
        m_box.readerSelect(at, at);
    }

    int selectionCount() const override {
        const TextSpan s = m_box.readerSelection();
        return s.start != s.end ? 1 : 0;
    }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || selectionCount() == 0) return;
        const QString whole = m_box.readerText();
        const TextSpan s = m_box.readerSelection();
        *start = points(whole, s.start);
        *end = points(whole, s.end);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0 || selectionCount() == 0) return;
        const qsizetype caret = m_box.readerCaret();
        m_box.readerSelect(caret, caret);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        const QString whole = m_box.readerText();
        m_box.readerSelect(unitsOf(whole, start), unitsOf(whole, end));
    }

    QRect characterRect(int offset) const override {
        return m_box.readerCharacterRect(unitsOf(m_box.readerText(), offset));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const qsizetype at = m_box.readerPositionAt(point);
        return at < 0 ? -1 : points(m_box.readerText(), at);
    }
    void scrollToSubstring(int start, int end) override {
        const QString whole = m_box.readerText();
        m_box.readerScrollTo(unitsOf(whole, start), unitsOf(whole, end));
    }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return answer(offset, type, start, end, spanBefore);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return answer(offset, type, start, end, spanAt);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return answer(offset, type, start, end, spanAfter);
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        const QString whole = m_box.readerText();
        const qsizetype from = unitsOf(whole, start);
        m_box.readerReplace(from, std::max(from, unitsOf(whole, end)), text);
    }

  private:
    static int points(const QString& text, qsizetype units) {
        return static_cast<int>(pointsOf(text, units));
    }

    // Qt passes -2 for the caret; a reader's -1 is the text's end.
    QString answer(int offset, QAccessible::TextBoundaryType type, int* start, int* end,
                   TextSpan (*span)(const QString&, qsizetype,
                                    QAccessible::TextBoundaryType)) const {
        const QString whole = m_box.readerText();
        const qsizetype at = offset == -2 ? m_box.readerCaret()
                             : offset < 0 ? whole.size()
                                          : unitsOf(whole, offset);
        const TextSpan s = span(whole, at, type);
        *start = points(whole, s.start);
        *end = points(whole, s.end);
        return whole.mid(s.start, s.end - s.start);
    }

    ReadableBox& m_box;
};

QAccessibleInterface* boxAccessible(const QString&, QObject* object) {
    auto* box = dynamic_cast<ReadableBox*>(object);
    auto* widget = qobject_cast<QWidget*>(object);
    return box && widget ? new BoxAccessible(widget, *box) : nullptr;
}

} // namespace

namespace {

class FocusFirst {
  public:
    static void hold(QWidget& box) {
        if (!s_installed) {
            s_previous = QAccessible::installUpdateHandler(handle);
            s_installed = true;
        }
        release();
        s_focusing = &box;
        QTimer::singleShot(0, [] { release(); });
    }

  private:
    static void handle(QAccessibleEvent* e) {
        if (s_focusing && e->object() == s_focusing) {
            switch (e->type()) {
            case QAccessible::TextCaretMoved:
                s_caretHeld = true;
                return;
            case QAccessible::TextSelectionChanged:
                s_selectionHeld = true;
                return;
            case QAccessible::Focus:
                pass(e);
                release();
                return;
            default:
                break;
            }
        }
        pass(e);
    }

    // On to the reader, as Qt would have sent it without us.
    static void pass(QAccessibleEvent* e) {
        if (s_previous) {
            s_previous(e);
            return;
        }
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(e);
        QAccessible::installUpdateHandler(handle);
    }

    // The news held back, told afresh: a reader asks the box for the caret itself.
    static void release() {
        QPointer<QObject> box = s_focusing;
        s_focusing = nullptr;
        const bool caret = std::exchange(s_caretHeld, false);
        const bool selection = std::exchange(s_selectionHeld, false);
        if (!box) return;
        if (selection) {
            QAccessibleTextSelectionEvent e(box, 0, 0);
            pass(&e);
        }
        if (caret) {
            QAccessibleTextCursorEvent e(box, 0);
            pass(&e);
        }
    }

    static inline bool s_installed = false;
    static inline QAccessible::UpdateHandler s_previous = nullptr;
    static inline QPointer<QObject> s_focusing;
    static inline bool s_caretHeld = false;
    static inline bool s_selectionHeld = false;
};

} // namespace

void tellFocusFirst(QWidget& box) {
    if (QAccessible::isActive()) FocusFirst::hold(box);
}

void installBoxAccessible() {
    static const bool installed = (QAccessible::installFactory(boxAccessible), true);
    (void)installed;
}

} // namespace snipvault::qt
