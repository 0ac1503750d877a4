#include "platform/qt/FormControls.h"

#include "platform/qt/Artwork.h"
#include "platform/qt/LineBox.h"
#include "platform/qt/MultiLineBox.h"
#include "platform/qt/RowList.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace snipvault::qt {

FormControls::FormControls(Form& form, QWidget* client, const Twips& twips, Artwork& art,
                           EditClipboard clipboard)
    : m_form(form), m_client(client), m_twips(twips), m_art(art),
      m_clipboard(std::move(clipboard)) {}

void FormControls::build() {
    if (m_built) return;
    m_built = true;
    for (Control* c : m_form.controls()) {
        QWidget* w = make(*c);
        if (!w) continue;
        m_widgets[c] = w;
        w->setGeometry(m_twips.rect(c->rect()));
        w->setEnabled(c->enabled());
        w->setToolTip(toQt(c->toolTip()));
        applyAccessibleName(*c, w);
        w->setVisible(c->visible());
    }
    for (auto& [c, w] : m_widgets)
        if (c->kind() == Kind::Label) fitLabel(*c, static_cast<QLabel*>(w));
    orderTabs();
}

// Tab and Shift+Tab follow the form's tab order, not the order the widgets were made in.
void FormControls::orderTabs() {
    QWidget* previous = nullptr;
    for (Control* c : m_form.tabOrder()) {
        if (c->kind() != Kind::TextBox && c->kind() != Kind::CommandButton &&
            c->kind() != Kind::ListBox)
            continue;
        auto it = m_widgets.find(c);
        if (it == m_widgets.end()) continue;
        if (previous) QWidget::setTabOrder(previous, it->second);
        previous = it->second;
    }
}

// A caption wider than its box in this font takes the free room to its right, then a smaller
// size: never cut off, never over a neighbour.
void FormControls::fitLabel(const Control& c, QLabel* label) {
    const QRect box = m_twips.rect(c.rect());
    int room = m_twips.px(extentTwips().width()) - box.left();
    for (auto& [other, w] : m_widgets) {
        const QRect r = m_twips.rect(other->rect());
        if (other == &c || other->kind() == Kind::Line || !other->visible()) continue;
        // Only a neighbour that starts to the right and shares some of the label's height limits
        // it. With the label at x 10 and the neighbour at x 110, room is 110 - 10 - 2 = 98 pixels.
        if (r.left() >= box.right() && r.top() < box.bottom() && r.bottom() > box.top())
            room = std::min(room, r.left() - box.left() - 2);
    }
    QFont f = label->font();
    label->setFont(f);
    // text() returns a copy, so taking out the & for measuring leaves the label's own text as it
    // is.
    int need = label->fontMetrics().horizontalAdvance(label->text().remove(u'&')) + 1;
    // Goes down half a point at a time, from 9 to 8.5 to 8, until the caption fits or the size is
    // no longer above 7. A font sized in pixels reports -1 here and keeps its size.
    while (need > room && f.pointSizeF() > 7) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
        need = label->fontMetrics().horizontalAdvance(label->text().remove(u'&')) + 1;
    }
    // The label never gets narrower than its box: with a box of 50 and room for 98, a caption
    // needing 80 makes it 80 wide, and one needing 30 leaves it at 50.
    label->resize(std::max(box.width(), std::min(need, room)), box.height());
}

QWidget* FormControls::make(Control& c) {
    switch (c.kind()) {
    case Kind::Label: {
        auto* l = new QLabel(toQt(static_cast<Label&>(c).caption()), m_client);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    case Kind::Line: {
        auto* f = new QFrame(m_client);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    }
    case Kind::TextBox: {
        auto& box = static_cast<TextBox&>(c);
        if (box.multiLine()) return new MultiLineBox(m_client, box, m_clipboard);
        return new LineBox(m_client, box, m_clipboard);
    }
    case Kind::CommandButton:
        return makeButton(static_cast<CommandButton&>(c));
    case Kind::ListBox:
        return new RowList(m_client, static_cast<ListBox&>(c));
    case Kind::Image: // holds a picture for the tray; never shown
    case Kind::Form:
    case Kind::MenuItem:
        return nullptr;
    }
    return nullptr;
}

QWidget* FormControls::makeButton(CommandButton& b) {
    auto* w = new QPushButton(m_client);
    if (b.graphical()) {
        w->setIcon(m_art.icon(b.picture()));
        w->setIconSize(QSize(16, 16));
    } else {
        w->setText(toQt(b.caption()));
    }
    QObject::connect(w, &QPushButton::clicked, [this, &b] {
        // The button is held by reference; the check keeps a click after detachModel() from
        // touching a control that may be gone.
        if (m_alive) b.click();
    });
    return w;
}

void FormControls::showing() {
    // Moved out first, so that a text change arriving during the loop goes into a fresh set and
    // not into the one being walked. at() finds every entry, since applyText() is reached only for
    // controls that have a widget.
    auto stale = std::move(m_staleText);
    m_staleText.clear();
    for (Control* c : stale)
        showText(static_cast<TextBox&>(*c), m_widgets.at(c));
}

bool FormControls::apply(Control& c, Prop p) {
    // Widgets not built yet take the model as it is then.
    if (!m_built)
        return c.owner() == &m_form && c.kind() != Kind::MenuItem && c.kind() != Kind::Form;
    auto it = m_widgets.find(&c);
    if (it == m_widgets.end()) return c.kind() == Kind::Image;
    QWidget* w = it->second;
    switch (p) {
    case Prop::Text:
        applyText(c, w);
        break;
    case Prop::Caption:
        applyCaption(c, w);
        break;
    case Prop::Enabled:
        w->setEnabled(c.enabled());
        break;
    case Prop::Visible:
        w->setVisible(c.visible());
        break;
    case Prop::ToolTip:
        w->setToolTip(toQt(c.toolTip()));
        break;
    case Prop::Picture:
        applyPicture(c, w);
        break;
    case Prop::Geometry:
        w->setGeometry(m_twips.rect(c.rect()));
        if (c.kind() == Kind::Label) fitLabel(c, static_cast<QLabel*>(w));
        break;
    case Prop::AccessibleName:
        applyAccessibleName(c, w);
        break;
    case Prop::Rows:
        if (c.kind() == Kind::ListBox) static_cast<RowList*>(w)->showRows();
        break;
    case Prop::Selection:
        if (c.kind() == Kind::ListBox) static_cast<RowList*>(w)->showSelection();
        break;
    case Prop::Checked:
    case Prop::WindowState:
    case Prop::Topmost:
        break;
    }
    return true;
}

// The tooltip stays the description a screen reader reads after the name.
void FormControls::applyAccessibleName(const Control& c, QWidget* w) {
    w->setAccessibleName(toQt(c.accessibleName()));
}

QWidget* FormControls::widgetOf(const Control& c) {
    build();
    auto it = m_widgets.find(&c);
    return it == m_widgets.end() ? nullptr : it->second;
}

void FormControls::applyText(Control& c, QWidget* w) {
    if (c.kind() != Kind::TextBox) return;
    // The window's visibility decides, not the box's: a hidden box in a visible window gets its
    // text at once.
    if (!m_client->window()->isVisible()) {
        m_staleText.insert(&c);
        return;
    }
    m_staleText.erase(&c);
    showText(static_cast<TextBox&>(c), w);
}

void FormControls::showText(const TextBox& box, QWidget* w) {
    // The casts rely on make() having picked the class by the same multiLine(), so its answer must
    // not change once the widget exists.
    if (box.multiLine())
        static_cast<MultiLineBox*>(w)->showText(box.text());
    else
        static_cast<LineBox*>(w)->showText(box.text());
}

void FormControls::applyCaption(Control& c, QWidget* w) {
    if (c.kind() == Kind::Label) {
        auto* label = static_cast<QLabel*>(w);
        // Starts again from the client area's font: fitLabel() only ever shrinks, so a short
        // caption after a long one would otherwise stay small.
        label->setFont(m_client->font());
        label->setText(toQt(static_cast<Label&>(c).caption()));
        fitLabel(c, label);
    }
    if (c.kind() != Kind::CommandButton) return;
    auto& b = static_cast<CommandButton&>(c);
    if (!b.graphical()) static_cast<QPushButton*>(w)->setText(toQt(b.caption()));
}

void FormControls::applyPicture(Control& c, QWidget* w) {
    if (c.kind() != Kind::CommandButton) return;
    auto& b = static_cast<CommandButton&>(c);
    if (b.graphical()) static_cast<QPushButton*>(w)->setIcon(m_art.icon(b.picture()));
}

QSize FormControls::extent() const {
    const QSizeF t = extentTwips();
    return QSize(m_twips.px(t.width()), m_twips.px(t.height()));
}

QSizeF FormControls::extentTwips() const {
    // The margin is the smallest left edge among the controls other than lines and images, and 0
    // when there are none. With a margin of 120, a button at 3000 that is 900 wide asks for 4020,
    // while a line from 0 that is 4000 wide asks for just 4000.
    double margin = 1e9;
    for (Control* c : m_form.controls())
        if (c->kind() != Kind::Line && c->kind() != Kind::Image)
            margin = std::min(margin, c->rect().left);
    if (margin > 1e8) margin = 0;
    double right = 0, bottom = 0;
    for (Control* c : m_form.controls()) {
        const Rect& r = c->rect();
        // A rule runs to the client area's edge; boxes and buttons keep a margin.
        const double keep = c->kind() == Kind::Line ? 0 : margin;
        right = std::max(right, r.left + r.width + keep);
        bottom = std::max(bottom, r.top + r.height + keep);
    }
    return QSizeF(right, bottom);
}

Control* FormControls::controlOf(const QWidget* w) {
    build();
    // A widget nested inside a control's own has no entry in the map, so the search climbs through
    // the parents until one matches or the client area is reached. A null w, as when nothing has
    // the focus, gives nullptr.
    for (; w && w != m_client; w = w->parentWidget())
        for (auto& [c, widget] : m_widgets)
            if (widget == w) return const_cast<Control*>(c);
    return nullptr;
}

void FormControls::detachModel() {
    m_alive = false;
    m_staleText.clear();
    for (auto& [c, w] : m_widgets) {
        if (auto* l = dynamic_cast<LineBox*>(w)) l->detachModel();
        if (auto* m = dynamic_cast<MultiLineBox*>(w)) m->detachModel();
        if (auto* r = dynamic_cast<RowList*>(w)) r->detachModel();
    }
}

} // namespace snipvault::qt
