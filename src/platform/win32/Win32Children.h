#pragma once

#include "platform/win32/Win32Ui.h"
#include "ui/Form.h"

#include <map>
#include <vector>

namespace snipvault::win32 {

// The child windows of one form: EDIT, BUTTON and STATIC controls placed by the layout, and one
// tooltip window for all of them.
class Win32Children {
  public:
    static constexpr int kFirstId = 100;

    Win32Children(Form& form, HWND parent, const Win32Ui& ui);
    Win32Children(const Win32Children&) = delete;
    Win32Children& operator=(const Win32Children&) = delete;

    // Re-reads one property of a control from the model.
    void apply(Control& control, Prop prop);

    Control* control(int id) const;
    Control* control(HWND window) const;
    HWND window(const Control& control) const;
    int idOf(const Control& control) const;

    // True while the program itself writes a box's text, so its EN_CHANGE is not user input.
    bool writingText() const { return m_writingText > 0; }

  private:
    void create(Control& control);
    HWND createWindow(Control& control, int id);
    void addToolTip(HWND window, const std::u16string& tip);
    void applyText(TextBox& box, HWND window);
    void applyPicture(CommandButton& button, HWND window);
    void fitLabel(HWND label);

    HWND m_parent;
    const Win32Ui& m_ui;
    HWND m_toolTips = nullptr;
    struct Child {
        Control* control;
        HWND window;
    };
    std::vector<Child> m_children; // by id - kFirstId
    std::map<const Control*, int> m_ids;
    int m_writingText = 0;
};

} // namespace snipvault::win32
