#include "ui/Form.h"

#include <algorithm>
#include <utility>

namespace snipvault {

Control::Control(Form* owner, Kind kind, std::string name, int index, Rect rect)
    : m_owner(owner), m_kind(kind), m_name(std::move(name)), m_index(index), m_rect(rect) {}

void Control::notify(Prop p) {
    // A form is built with a null owner, so it has to report to its own view. The cast relies on
    // Kind::Form being given to Form objects alone.
    Form* form = m_kind == Kind::Form ? static_cast<Form*>(this) : m_owner;
    if (form && form->view()) form->view()->propertyChanged(*this, p);
}

void Control::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    notify(Prop::Enabled);
}

void Control::setVisible(bool on) {
    if (m_visible == on) return;
    m_visible = on;
    notify(Prop::Visible);
}

void Control::setToolTip(const std::u16string& tip) {
    if (m_toolTip == tip) return;
    m_toolTip = tip;
    notify(Prop::ToolTip);
}

void Control::setAccessibleName(const std::u16string& name) {
    if (m_accessibleName == name) return;
    m_accessibleName = name;
    notify(Prop::AccessibleName);
}

void Control::setFocus() {
    Form* form = m_kind == Kind::Form ? static_cast<Form*>(this) : m_owner;
    if (form && form->view()) form->view()->focusControl(*this);
}

void Control::showHint(const std::u16string& title, const std::u16string& text) {
    Form* form = m_kind == Kind::Form ? static_cast<Form*>(this) : m_owner;
    if (form && form->view()) form->view()->showHint(*this, title, text);
}

void Control::setRect(const Rect& r) {
    if (m_rect == r) return;
    m_rect = r;
    notify(Prop::Geometry);
}

TextBox::TextBox(Form* owner, std::string name, int index, Rect rect, bool multiLine,
                 bool scrollBars)
    : Control(owner, Kind::TextBox, std::move(name), index, rect), m_multiLine(multiLine),
      m_scrollBars(scrollBars) {}

void TextBox::setText(const std::u16string& text) {
    if (m_text == text) return;
    m_text = text;
    notify(Prop::Text);
    if (Change) Change();
}

std::u16string TextBox::exchangeText(std::u16string text) {
    if (m_text == text) return text;
    // After the swap the parameter holds the old text, so it stays intact for the caller whatever
    // the Change handler does to the box.
    std::swap(m_text, text);
    notify(Prop::Text);
    if (Change) Change();
    return text;
}

// Without a handler the code comes back untouched, even above 16 bits. With one, 0x10041 is passed
// as 0xFFFF, which the handler sees as -1; plain narrowing would have made it 0x41, the letter A.
int TextBox::keyPress(int keyAscii) {
    if (!KeyPress) return keyAscii;
    // A code beyond 16 bits must not alias a character the handler knows.
    auto code = static_cast<std::int16_t>(keyAscii >= 0 && keyAscii <= 0xFFFF ? keyAscii : 0xFFFF);
    KeyPress(code);
    return code;
}

bool TextBox::accepts(EditAction action) const {
    if (!typedOnly()) return true;
    return action == EditAction::Type || action == EditAction::Copy;
}

CommandButton::CommandButton(Form* owner, std::string name, int index, Rect rect,
                             std::u16string caption)
    : Control(owner, Kind::CommandButton, std::move(name), index, rect),
      m_caption(std::move(caption)) {}

void CommandButton::setCaption(const std::u16string& caption) {
    if (m_caption == caption) return;
    m_caption = caption;
    notify(Prop::Caption);
}

void CommandButton::setPicture(Picture p) {
    if (m_picture == p) return;
    m_picture = p;
    notify(Prop::Picture);
}

void CommandButton::click() {
    // Only the control's own flag is tested, not that of its form.
    if (enabled() && Click) Click();
}

void ListBox::setRows(std::vector<Row> rows) {
    if (rows != m_rows) {
        m_rows = std::move(rows);
        notify(Prop::Rows);
    }
    setSelected(m_rows.empty() ? -1 : std::clamp(m_selected, 0, count() - 1));
}

void ListBox::setSelected(int row) {
    const int to = m_rows.empty() ? -1 : std::clamp(row, 0, count() - 1);
    if (to == m_selected) return;
    m_selected = to;
    notify(Prop::Selection);
    if (SelChange) SelChange();
}

void ListBox::moveSelection(int by) {
    if (m_rows.empty()) return;
    setSelected(m_selected < 0 ? (by > 0 ? 0 : count() - 1) : m_selected + by);
}

void ListBox::activate() {
    if (enabled() && m_selected >= 0 && DblClick) DblClick();
}

void ListBox::deletePressed() {
    if (enabled() && m_selected >= 0 && DeleteKey) DeleteKey();
}

MenuItem::MenuItem(Form* owner, std::string name, int index, std::u16string caption)
    : Control(owner, Kind::MenuItem, std::move(name), index, {}), m_caption(std::move(caption)) {}

void MenuItem::setCaption(const std::u16string& caption) {
    if (m_caption == caption) return;
    m_caption = caption;
    notify(Prop::Caption);
}

void MenuItem::setShortcut(const std::u16string& shortcut) {
    if (m_shortcut == shortcut) return;
    m_shortcut = shortcut;
    notify(Prop::Caption);
}

std::u16string MenuItem::menuText() const {
    return m_shortcut.empty() ? m_caption : m_caption + u"\t" + m_shortcut;
}

void MenuItem::setChecked(bool on) {
    if (m_checked == on) return;
    m_checked = on;
    notify(Prop::Checked);
}

void MenuItem::click() {
    if (enabled() && Click) Click();
}

Form::Form(std::string name, Rect rect, std::u16string caption)
    : Control(nullptr, Kind::Form, std::move(name), -1, rect), m_caption(std::move(caption)) {
    // Controls start visible, but a window must stay hidden until Show. No view is attached yet,
    // so nobody is notified.
    setVisible(false);
}

void Form::setRect(const Rect& r) {
    // Compared before the base class overwrites the old rect. A mere move raises no Resize. A
    // handler may set the size again from within Resize: the nested call ends once the size no
    // longer changes.
    bool resized = r.width != rect().width || r.height != rect().height;
    Control::setRect(r);
    if (resized && Resize) Resize();
}

void Form::setCaption(const std::u16string& caption) {
    if (m_caption == caption) return;
    m_caption = caption;
    notify(Prop::Caption);
}

void Form::clientResized(double width, double height) {
    // Must come before the frame sizes are updated, since clientWidth() is computed from them.
    // With an outer width of 5000 and a frame of 120 the client width is 4880; a report of 4900
    // makes the frame 100 and raises Resize, while a report of 4880 changes nothing.
    const bool changed = width != clientWidth() || height != clientHeight();
    m_frameWidth = rect().width - width;
    m_frameHeight = rect().height - height;
    if (changed && Resize) Resize();
}

void Form::setWindowState(WindowState s) {
    if (m_windowState == s) return;
    m_windowState = s;
    notify(Prop::WindowState);
    // Raised for minimizing too, so a layout handler has to check the state itself.
    if (Resize) Resize();
}

void Form::setTopmost(bool on) {
    // Always passed on: the window system may have changed the state behind our back.
    m_topmost = on;
    notify(Prop::Topmost);
}

void Form::setIcon(Picture p) {
    if (m_icon == p) return;
    m_icon = p;
    notify(Prop::Picture);
}

// Unlike the other setters this sends no notification, so a view learns these values only by
// asking for them.
void Form::setFrame(bool sizable, bool minButton, bool maxButton) {
    m_sizable = sizable;
    m_minButton = minButton;
    m_maxButton = maxButton;
}

CommandButton* Form::defaultButton() const {
    // The earliest registered default button wins, whether or not it is enabled.
    for (Control* c : m_controls)
        if (c->kind() == Kind::CommandButton && static_cast<CommandButton*>(c)->isDefault())
            return static_cast<CommandButton*>(c);
    return nullptr;
}

bool Form::pressEnter(Control* focus) {
    if (focus && focus->kind() == Kind::CommandButton) {
        // Enter counts as handled even when the button is disabled and click() does nothing; it
        // does not pass on to the default button.
        static_cast<CommandButton*>(focus)->click();
        return true;
    }
    if (focus && focus->kind() == Kind::TextBox && static_cast<TextBox*>(focus)->takesEnter())
        return false;
    if (CommandButton* b = defaultButton()) {
        b->click();
        return true;
    }
    return false;
}

bool Form::keyDown(Control* focus, Key key, int shift) {
    if (KeyPreview && KeyPreview(focus, key, shift)) return true;
    const bool opens = (key == Key::F2 && shift == 0) || (key == Key::Enter && shift == kAltDown);
    if (opens) {
        auto* box =
            focus && focus->kind() == Kind::TextBox ? static_cast<TextBox*>(focus) : nullptr;
        if (!box || !box->enabled() || !box->DblClick) return false;
        box->DblClick();
        return true;
    }
    if (key == Key::Enter && !(shift & kAltDown)) return pressEnter(focus);
    return false;
}

void Form::Show() {
    // Does nothing on a window already visible, yet Activate is still raised, so its handler must
    // bear repeated calls.
    setVisible(true);
    activated();
}

} // namespace snipvault
