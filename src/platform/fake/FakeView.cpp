#include "platform/fake/FakeView.h"

#include "ui/Controls.h"
#include "ui/Form.h"

namespace snipvault::fake {

void FakeView::popupMenu(MenuItem& menu) {
    std::vector<std::u16string> shownItems;
    for (MenuItem* item : menu.items())
        if (item->visible()) shownItems.push_back(item->caption());
    popups.push_back(shownItems);
}

void FakeView::focusControl(Control& c) {
    focused = &c;
    log.push_back("focus " + c.name() +
                  (c.index() >= 0 ? "(" + std::to_string(c.index()) + ")" : ""));
}

} // namespace snipvault::fake
