#include "platform/qt/FormMenus.h"

#include "platform/qt/MenuMarks.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace snipvault::qt {

FormMenus::FormMenus(Form& form, QMenuBar* bar) {
    for (MenuItem* top : form.menuBar()) {
        QAction* a = make(*top, bar);
        if (bar) bar->addAction(a);
    }
}

QAction* FormMenus::make(MenuItem& item, QWidget* parent) {
    QAction* a = nullptr;
    if (!item.items().empty()) {
        auto* menu = new QMenu(toQt(item.caption()), parent);
        menu->setStyle(menuMarks());
        // An item disabled here says why in its tooltip.
        menu->setToolTipsVisible(true);
        m_menus[&item] = menu;
        addItems(menu, item);
        a = menu->menuAction();
    } else {
        a = new QAction(item.separator() ? QString() : toQt(item.menuText()), parent);
        a->setSeparator(item.separator());
        QObject::connect(a, &QAction::triggered, [this, &item] { chosen(item); });
    }
    m_actions[&item] = a;
    a->setVisible(item.visible());
    a->setEnabled(item.enabled());
    if (!item.toolTip().empty()) a->setToolTip(toQt(item.toolTip()));
    applyChecked(item, a);
    return a;
}

void FormMenus::addItems(QMenu* menu, MenuItem& parent) {
    for (MenuItem* child : parent.items())
        menu->addAction(make(*child, menu));
}

void FormMenus::chosen(MenuItem& item) {
    QPointer<QAction> a = m_actions[&item];
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, &item, a] {
            if (!a || !m_alive) return;
            item.click();
            // Qt ticked or cleared the mark on its own; the model's mark is the one that counts.
            if (a && m_alive) applyChecked(item, a);
        },
        Qt::QueuedConnection);
}

// An option is checkable also while clear, so a screen reader tells it as one; the menu's style
// draws a mark only on a ticked item, as in the menus this layout was made for.
void FormMenus::applyChecked(MenuItem& item, QAction* a) {
    const bool on = item.checked() != 0;
    a->setCheckable(on || item.checkable());
    a->setChecked(on);
}

bool FormMenus::apply(Control& c, Prop p) {
    if (c.kind() != Kind::MenuItem) return false;
    auto& item = static_cast<MenuItem&>(c);
    auto it = m_actions.find(&item);
    if (it == m_actions.end()) return true;
    QAction* a = it->second;
    switch (p) {
    case Prop::Caption:
        a->setSeparator(item.separator() && item.items().empty());
        a->setText(a->isSeparator()
                       ? QString()
                       : toQt(item.items().empty() ? item.menuText() : item.caption()));
        break;
    case Prop::Checked:
        applyChecked(item, a);
        break;
    case Prop::Visible:
        a->setVisible(item.visible());
        break;
    case Prop::Enabled:
        a->setEnabled(item.enabled());
        break;
    case Prop::ToolTip:
        a->setToolTip(toQt(item.toolTip()));
        break;
    default:
        break;
    }
    return true;
}

QMenu* FormMenus::menuOf(const MenuItem& item) const {
    auto it = m_menus.find(&item);
    return it == m_menus.end() ? nullptr : it->second;
}

} // namespace snipvault::qt
