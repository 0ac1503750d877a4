#pragma once

#include "ui/Form.h"
#include "ui/Layout.h"

#include <string_view>

namespace snipvault {

// A form whose controls and menu tree are created from its layout table.
class LayoutForm : public Form {
  public:
    explicit LayoutForm(const FormSpec& spec);

    // The control or menu item of that name (and index within its array); nullptr when absent.
    Control* find(std::string_view name, int index = -1) const;
    const std::vector<MenuItem*>& menuItems() const { return m_menus; }

    // The control of that name and kind; a missing name or another kind is a fault of the
    // program, not of its input, and throws std::logic_error naming the control.
    template <class T> T* get(std::string_view name, int index = -1) const {
        T* c = dynamic_cast<T*>(find(name, index));
        if (!c) missing(name, index);
        return c;
    }

  private:
    [[noreturn]] void missing(std::string_view name, int index) const;
    void addControl(const ControlSpec& spec, int index);
    void orderTabs(const FormSpec& spec);
    std::vector<MenuItem*> m_menus;
};

} // namespace snipvault
