#include "platform/win32/Win32Menus.h"

#include "platform/win32/WideText.h"

#include <algorithm>

namespace snipvault::win32 {

Win32Menus::Win32Menus(const std::vector<MenuItem*>& menuBar) : m_bar(menuBar) {
    for (MenuItem* item : menuBar)
        assign(item);
}

// Numbers a parent before its children: a first menu with two entries takes 1000 to 1002, and the
// next menu starts at 1003.
void Win32Menus::assign(MenuItem* item) {
    m_ids[item] = kFirstId + static_cast<int>(m_items.size());
    m_items.push_back(item);
    for (MenuItem* child : item->items())
        assign(child);
}

MenuItem* Win32Menus::item(int id) const {
    int i = id - kFirstId;
    return i >= 0 && i < static_cast<int>(m_items.size()) ? m_items[i] : nullptr;
}

HMENU Win32Menus::buildBar() const {
    // A form whose menus are only popped up (every top item hidden) has no bar.
    if (std::none_of(m_bar.begin(), m_bar.end(), [](const MenuItem* m) { return m->visible(); }))
        return nullptr;
    HMENU bar = CreateMenu();
    for (const MenuItem* item : m_bar)
        if (item->visible()) append(bar, *item);
    return bar;
}

HMENU Win32Menus::buildPopup(const MenuItem& menu) const {
    HMENU popup = CreatePopupMenu();
    for (const MenuItem* item : menu.items())
        if (item->visible()) append(popup, *item);
    return popup;
}

void Win32Menus::append(HMENU menu, const MenuItem& item) const {
    if (item.separator()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    UINT flags = MF_STRING;
    if (item.checked()) flags |= MF_CHECKED;
    if (!item.enabled()) flags |= MF_GRAYED;
    std::wstring caption = wide(item.items().empty() ? item.menuText() : item.caption());
    if (item.items().empty()) {
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(m_ids.at(&item)), caption.c_str());
        return;
    }
    HMENU sub = buildPopup(item);
    AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
}

} // namespace snipvault::win32
