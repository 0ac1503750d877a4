#include "ui/LayoutForm.h"

#include "ui/Decimal.h"

#include <algorithm>
#include <stdexcept>

namespace snipvault {

namespace {

// The table's accessible name with "#" as the element's number for users, counted from 1.
std::u16string nameOf(const ControlSpec& c, int index) {
    // A row without a name gives an empty string. Only the first "#" is replaced, so index 2 turns
    // "Saved text #" into "Saved text 3".
    std::u16string name = c.accessibleName ? c.accessibleName : u"";
    const auto at = name.find(u'#');
    if (at != std::u16string::npos) name.replace(at, 1, decimal(index + 1));
    return name;
}

} // namespace

LayoutForm::LayoutForm(const FormSpec& spec) : Form(spec.name, spec.rect, spec.caption) {
    setFrame(spec.sizable, spec.minButton, spec.maxButton);
    for (const ControlSpec& c : spec.controls) {
        if (c.count == 0) addControl(c, -1);
        for (int i = 0; i < c.count; ++i)
            addControl(c, i);
    }
    for (const MenuSpec& m : spec.menus) {
        MenuItem* parent = nullptr;
        if (*m.parent) {
            parent = dynamic_cast<MenuItem*>(find(m.parent));
            if (!parent)
                throw std::logic_error(std::string("menu parent listed after its child: ") +
                                       m.name);
        }
        for (int i = 0; i < (m.count ? m.count : 1); ++i) {
            auto* item = add<MenuItem>(m.name, m.count ? i : -1, m.caption);
            if (m.flags & kInvisible) item->setVisible(false);
            if (m.flags & kDisabled) item->setEnabled(false);
            item->setCheckable((m.flags & kCheckable) != 0);
            m_menus.push_back(item);
            if (parent)
                parent->addItem(item);
            else
                addMenu(item);
        }
    }
    orderTabs(spec);
}

void LayoutForm::orderTabs(const FormSpec& spec) {
    if (spec.tabOrder.empty()) return;
    auto countOf = [&spec](std::string_view name) {
        for (const ControlSpec& c : spec.controls)
            if (name == c.name) return c.count;
        throw std::logic_error("tab order names no control: " + std::string(name));
    };
    std::vector<Control*> order;
    auto visit = [&order](Control* c) {
        if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    };
    for (const TabRow& row : spec.tabOrder) {
        int elements = 1;
        for (const char* name : row.names)
            if (name) elements = std::max(elements, countOf(name));
        for (int i = 0; i < elements; ++i)
            for (const char* name : row.names)
                if (name && (countOf(name) == 0 ? i == 0 : i < countOf(name)))
                    visit(find(name, countOf(name) == 0 ? -1 : i));
    }
    for (Control* c : controls())
        visit(c);
    setTabOrder(std::move(order));
}

void LayoutForm::addControl(const ControlSpec& c, int index) {
    Rect r = c.rect;
    if (index > 0) r.top += c.step * index;
    Control* made = nullptr;
    switch (c.kind) {
    case Kind::Label:
        made = add<Label>(c.name, r, c.caption ? c.caption : u"");
        break;
    case Kind::Line:
        made = add<Line>(c.name, r);
        break;
    case Kind::TextBox:
        made = add<TextBox>(c.name, index, r, (c.flags & kMultiLine) != 0,
                            (c.flags & kScrollBars) != 0);
        break;
    case Kind::CommandButton: {
        auto* b = add<CommandButton>(c.name, index, r, c.caption ? c.caption : u"");
        b->setGraphical((c.flags & kGraphical) != 0);
        b->setDefault((c.flags & kDefault) != 0);
        b->setPicture(c.picture);
        made = b;
        break;
    }
    case Kind::Image:
        made = add<Image>(c.name, r, c.picture);
        break;
    case Kind::ListBox:
        made = add<ListBox>(c.name, r);
        break;
    case Kind::Form:
    case Kind::MenuItem:
        throw std::logic_error("not a control kind");
    }
    made->setAccessibleName(nameOf(c, index));
    if (c.flags & kDisabled) made->setEnabled(false);
    if (c.flags & kInvisible) made->setVisible(false);
}

// The second lookup tells a wrong kind from an absent name: asking sv for Text(2) as a Label gives
// "sv has no control Text(2) of that kind".
void LayoutForm::missing(std::string_view name, int index) const {
    std::string what = this->name() + " has no control " + std::string(name);
    if (index >= 0) what += "(" + std::to_string(index) + ")";
    if (find(name, index)) what += " of that kind";
    throw std::logic_error(what);
}

// Name and index must both match, so an array element is not found by its name alone.
Control* LayoutForm::find(std::string_view name, int index) const {
    for (Control* c : controls())
        if (c->name() == name && c->index() == index) return c;
    for (MenuItem* m : m_menus)
        if (m->name() == name && m->index() == index) return m;
    return nullptr;
}

} // namespace snipvault
