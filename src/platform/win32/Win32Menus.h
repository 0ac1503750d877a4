#pragma once

#include "ui/Controls.h"

#include <windows.h>

#include <map>
#include <vector>

namespace snipvault::win32 {

// The menu tree of one form as Win32 menus. Every item keeps one command id for the form's
// life; the menus themselves are rebuilt from the model whenever an item changes, and hidden
// items are left out.
class Win32Menus {
  public:
    static constexpr int kFirstId = 1000;

    explicit Win32Menus(const std::vector<MenuItem*>& menuBar);

    // nullptr when the form has no menu bar.
    HMENU buildBar() const;
    HMENU buildPopup(const MenuItem& menu) const;
    // The item with that command id; nullptr when none.
    MenuItem* item(int id) const;

  private:
    void assign(MenuItem* item);
    void append(HMENU menu, const MenuItem& item) const;

    const std::vector<MenuItem*>& m_bar;
    std::vector<MenuItem*> m_items; // by id - kFirstId
    std::map<const MenuItem*, int> m_ids;
};

} // namespace snipvault::win32
