#pragma once

#include "platform/FormView.h"
#include "ui/Controls.h"

#include <memory>

namespace snipvault {

class MenuItem;

// A top-level window: its own properties, the controls it owns and its events. The rect is the
// outer frame in twips, on the screen.
class Form : public Control {
  public:
    Form(std::string name, Rect rect, std::u16string caption);

    // A change of size raises Resize, also when the program makes it.
    void setRect(const Rect& r) override;

    const std::u16string& caption() const { return m_caption; }
    void setCaption(const std::u16string& caption);
    WindowState windowState() const { return m_windowState; }
    void setWindowState(WindowState s);
    bool topmost() const { return m_topmost; }
    // Where the system supports it: SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST.
    void setTopmost(bool on);
    Picture icon() const { return m_icon; }
    void setIcon(Picture p);
    ScaleMode scaleMode() const { return m_scaleMode; }

    // The smallest outer size the user may drag the window to, in twips; 0 for no limit. The
    // front end hands it to the window system, so a drag stops there instead of being undone.
    double minWidth() const { return m_minWidth; }
    double minHeight() const { return m_minHeight; }
    void setMinimumSize(double width, double height) {
        m_minWidth = width;
        m_minHeight = height;
    }

    // The client area's size in twips: as the window system last reported it, changed by as
    // much as the rect changed since; before any report, the rect less the frame and caption
    // of the design. Layouts that must fit the window are made from it.
    double clientWidth() const { return rect().width - m_frameWidth; }
    double clientHeight() const { return rect().height - m_frameHeight; }
    // The window system sized the client area (a drag, a maximize, the window manager's own
    // answer to a size): raises Resize when that changes the client size.
    void clientResized(double width, double height);

    // A window shown where the user is working: near the text caret where the system tells
    // where it is, else at the pointer, and always within the screen. Else at its rect.
    bool shownWhereUserIs() const { return m_whereUserIs; }
    void setShownWhereUserIs(bool on) { m_whereUserIs = on; }
    bool sizable() const { return m_sizable; }
    bool minButton() const { return m_minButton; }
    bool maxButton() const { return m_maxButton; }
    void setFrame(bool sizable, bool minButton, bool maxButton);

    // Show modeless: visible, then Activate, as a shown window becomes the active one.
    void Show();
    void Hide() { setVisible(false); }

    // The button Enter clicks when no button has the focus; nullptr when the form has none.
    CommandButton* defaultButton() const;
    // Enter was pressed with the keyboard focus on `focus` (nullptr: none of the form's
    // controls). It clicks the focused button, else the default button, unless the focused box
    // takes Enter as a line break. False when Enter is left to the focused control.
    bool pressEnter(Control* focus);
    // A key of the window's own (Key) was pressed with the focus on `focus` and the shift
    // state `shift`. F2 or Alt+Enter on a box that opens on a double-click opens it, as the
    // double-click would; Enter without Alt is pressEnter. False when the key is left to the
    // focused control.
    bool keyDown(Control* focus, Key key, int shift);

    // The form's timer, which the front end ticks every interval; nullptr when it has none.
    virtual Timer* timer() { return nullptr; }

    FormView* view() const { return m_view; }
    void setView(FormView* view) { m_view = view; }

    const std::vector<Control*>& controls() const { return m_controls; }
    // Every control in the order Tab visits them (those that take no focus included).
    const std::vector<Control*>& tabOrder() const {
        return m_tabOrder.empty() ? m_controls : m_tabOrder;
    }
    const std::vector<MenuItem*>& menuBar() const { return m_menuBar; }

    // Events, raised by the front end (or by the model where noted).
    std::function<void()> Activate;
    std::function<void()> Resize; // after the user or the program changed the size or state
    std::function<void(bool& cancel)> Unload;
    std::function<void(MouseButton button, int shift, double x, double y)> MouseMove;
    std::function<void(MouseButton button, int shift, double x, double y)> MouseDown;
    // A request to close the window (close box, Alt+F4, the system); the owner decides.
    std::function<void()> CloseRequested;
    // Sees each of the window's own keys (Key) before the form's rules do, as a form that
    // previews keys; true when it took the key.
    std::function<bool(Control* focus, Key key, int shift)> KeyPreview;

    // Called by the front end when its window became the active one.
    void activated() {
        if (Activate) Activate();
    }

  protected:
    // Controls are created by the concrete form and registered here in tab order.
    template <class T, class... A> T* add(A&&... args) {
        auto c = std::make_unique<T>(this, std::forward<A>(args)...);
        T* raw = c.get();
        m_owned.push_back(std::move(c));
        if constexpr (!std::is_same_v<T, MenuItem>) m_controls.push_back(raw);
        return raw;
    }
    void addMenu(MenuItem* item) { m_menuBar.push_back(item); }
    void setTabOrder(std::vector<Control*> order) { m_tabOrder = std::move(order); }

  private:
    std::u16string m_caption;
    WindowState m_windowState = WindowState::Normal;
    bool m_topmost = false;
    Picture m_icon = Picture::None;
    ScaleMode m_scaleMode = ScaleMode::Twips;
    bool m_sizable = false, m_minButton = true, m_maxButton = false;
    bool m_whereUserIs = false;
    double m_minWidth = 0, m_minHeight = 0;
    // What the outer frame adds to the client area; at first a sizable frame with its caption.
    double m_frameWidth = 120, m_frameHeight = 405;
    FormView* m_view = nullptr;
    std::vector<std::unique_ptr<Control>> m_owned;
    std::vector<Control*> m_controls;
    std::vector<Control*> m_tabOrder; // empty: the controls' order
    std::vector<MenuItem*> m_menuBar;
};

} // namespace snipvault
