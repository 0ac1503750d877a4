#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>

namespace snipvault {

class Form;

// A toolkit-neutral control. Setters notify the owning form's view only on a real change, so a
// view that writes user input back into the model never loops.
class Control {
  public:
    Control(Form* owner, Kind kind, std::string name, int index, Rect rect);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    int index() const { return m_index; } // -1 outside a control array
    Form* owner() const { return m_owner; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    const std::u16string& toolTip() const { return m_toolTip; }
    void setToolTip(const std::u16string& tip);
    // What a screen reader calls the control; empty: its caption says it.
    const std::u16string& accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const std::u16string& name);
    // Gives the control the keyboard focus; its window is activated when it is shown and not
    // minimized, else the control gets the focus when the window next does.
    void setFocus();
    // Tells the user, beside the control, why it did not take what they did.
    void showHint(const std::u16string& title, const std::u16string& text);

    const Rect& rect() const { return m_rect; }
    virtual void setRect(const Rect& r);
    void setLeft(double v) { setRect({v, m_rect.top, m_rect.width, m_rect.height}); }
    void setTop(double v) { setRect({m_rect.left, v, m_rect.width, m_rect.height}); }
    void setWidth(double v) { setRect({m_rect.left, m_rect.top, v, m_rect.height}); }
    void setHeight(double v) { setRect({m_rect.left, m_rect.top, m_rect.width, v}); }

  protected:
    void notify(Prop p);

  private:
    Form* m_owner;
    Kind m_kind;
    std::string m_name;
    int m_index;
    bool m_enabled = true;
    bool m_visible = true;
    std::u16string m_toolTip;
    std::u16string m_accessibleName;
    Rect m_rect;
};

} // namespace snipvault
