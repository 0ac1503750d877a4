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

    // scale: the window's own, which rescale() follows when it changes.
    Win32Children(Form& form, HWND parent, const Win32Ui& ui, const Win32Scale& scale);
    Win32Children(const Win32Children&) = delete;
    Win32Children& operator=(const Win32Children&) = delete;

    // Re-reads one property of a control from the model.
    void apply(Control& control, Prop prop);
    // Lays every control out again for the window's scale.
    void rescale();
    // A text box got or lost the keyboard focus.
    void focusChanged(Control& control, bool gained);
    // Whether the box holds only the start of its text, so its content is no user input.
    bool partial(const Control& control) const;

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
    void applyRows(ListBox& list, HWND window);
    void place(const Control& control, HWND window);
    void applyPicture(CommandButton& button, HWND window);
    void fitLabel(HWND label);

    HWND m_parent;
    const Win32Ui& m_ui;
    const Win32Scale& m_scale;
    HWND m_toolTips = nullptr;
    struct Child {
        Control* control;
        HWND window;
        bool partial; // a one-line box holding only the start of its text
    };
    std::vector<Child> m_children; // by id - kFirstId
    std::map<const Control*, int> m_ids;
    std::map<const Control*, HWND> m_names; // the label that names a box, drawn nowhere
    int m_writingText = 0;
};

} // namespace snipvault::win32
