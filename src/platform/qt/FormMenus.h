#pragma once

#include "platform/qt/EditSupport.h"
#include "ui/Form.h"

#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace snipvault::qt {

// A form's menu tree as Qt menus and actions, kept in step with the model. A chosen item's
// Click runs from the event loop after the menu has closed.
class FormMenus {
  public:
    FormMenus(Form& form, QMenuBar* bar);

    bool apply(Control& c, Prop p);
    // The popup of an item that has sub-items; nullptr for a plain item.
    QMenu* menuOf(const MenuItem& item) const;
    void detachModel() { m_alive = false; }

  private:
    void addItems(QMenu* menu, MenuItem& parent);
    QAction* make(MenuItem& item, QWidget* parent);
    void applyChecked(MenuItem& item, QAction* a);
    void chosen(MenuItem& item);

    std::map<const MenuItem*, QAction*> m_actions;
    std::map<const MenuItem*, QMenu*> m_menus;
    bool m_alive = true;
};

} // namespace snipvault::qt
