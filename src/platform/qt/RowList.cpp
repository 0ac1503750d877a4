#include "platform/qt/RowList.h"

#include "platform/qt/EditSupport.h"
#include "ui/Decimal.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace snipvault::qt {

namespace {

constexpr int kNoteRole = Qt::UserRole + 1;

// The row's text, cut short where its note begins, and the note right-aligned in a quieter tone.
class NoteDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString note = index.data(kNoteRole).toString();
        const int gap = option.fontMetrics.averageCharWidth() * 2;
        const int noteWidth = option.fontMetrics.horizontalAdvance(note);
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - noteWidth - gap);
        QStyledItemDelegate::paint(painter, text, index);
        // The part beside the note gets the row's background too.
        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(text.rect.right() + 1);
        rest.text.clear();
        rest.features &= ~QStyleOptionViewItem::HasDisplay;
        QStyle* style = option.widget ? option.widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, option.widget);
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        QColor tone = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected) tone.setAlphaF(0.65f);
        painter->setPen(tone);
        painter->drawText(option.rect.adjusted(0, 0, -gap / 2, 0),
                          Qt::AlignRight | Qt::AlignVCenter, note);
        painter->restore();
    }
};

} // namespace

RowList::RowList(QWidget* parent, ListBox& box) : QListWidget(parent), m_box(&box) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new NoteDelegate(this));
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_box && !m_showing) m_box->setSelected(row);
    });
    connect(this, &QListWidget::doubleClicked, this, [this] {
        if (m_box) m_box->activate();
    });
    showRows();
}

void RowList::showRows() {
    if (!m_box) return;
    m_showing = true;
    clear();
    const int n = m_box->count();
    const std::u16string of = u" of " + decimal(n);
    for (int i = 0; i < n; ++i) {
        const ListBox::Row& row = m_box->rows()[static_cast<std::size_t>(i)];
        auto* item = new QListWidgetItem(toQt(row.text));
        item->setData(kNoteRole, toQt(row.note));
        // Read with its age and its place in the list: "Kind regards, 2 min, 3 of 120".
        item->setData(Qt::AccessibleTextRole,
                      toQt(row.text + u", " + row.note + u", " + decimal(i + 1) + of));
        addItem(item);
    }
    m_showing = false;
    showSelection();
}

void RowList::showSelection() {
    if (!m_box) return;
    m_showing = true;
    const int row = m_box->selected();
    setCurrentRow(row);
    if (row >= 0) scrollToItem(item(row));
    m_showing = false;
}

void RowList::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        e->ignore();
        return;
    default:
        QListWidget::keyPressEvent(e);
    }
}

} // namespace snipvault::qt
