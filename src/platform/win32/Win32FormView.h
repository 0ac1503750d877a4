#pragma once

#include "platform/win32/Win32Children.h"
#include "platform/win32/Win32Menus.h"
#include "platform/win32/Win32Ui.h"
#include "ui/Form.h"

#include <memory>

namespace snipvault::win32 {

// The top-level window of one form. It turns window messages into the form's events and the
// model's property changes into window calls; it holds no program logic. After raising an
// event it touches nothing of the form, which the event may have unloaded.
class Win32FormView : public FormView {
  public:
    // Creates the window, hidden, and sets itself as the form's view.
    Win32FormView(Form& form, const Win32Ui& ui);
    ~Win32FormView() override;
    Win32FormView(const Win32FormView&) = delete;
    Win32FormView& operator=(const Win32FormView&) = delete;

    // Destroys the window; the form is left without a view.
    void destroy();
    HWND window() const { return m_hwnd; }
    const Form* form() const { return m_form; }
    // Keyboard handling before a message is dispatched: Enter runs the default button, then
    // the dialog keys (Tab, mnemonics). True when the message was used.
    bool preTranslate(MSG& msg);

    void propertyChanged(Control& c, Prop p) override;
    void popupMenu(MenuItem& menu) override;
    void setForeground() override;
    void setFocus() override;
    void focusControl(Control& c) override;
    void showHint(Control& c, const std::u16string& title, const std::u16string& text) override;
    // A plain window has no way to speak to a reader without a UI Automation provider of its
    // own: nothing is told.
    void announce(const std::u16string&) override {}

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void registerClass() const;
    void createWindow();

    void runTimer(Timer& timer);
    void onTimer();
    void startSoonTimer();
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onTextChanged(TextBox& box, HWND edit);
    void onSizeOrMove(WPARAM wParam, bool sized);
    void onActivate(WPARAM wParam);
    void onMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    void onDpiChanged(WPARAM wParam, const RECT& suggested);
    void onMinMaxInfo(MINMAXINFO& info) const;
    LRESULT onPosChanging(WPARAM wParam, WINDOWPOS& pos);
    void keepMinimum();
    void fitClient();
    void onDblClick(HWND edit);
    LRESULT onDefaultId() const;

    void applyForm(Prop p);
    void applyVisible();
    void placeWhereUserIs();
    void applyWindowState();
    void applyGeometry();
    void applyIcon();
    void rebuildMenuBar();
    Rect outerRect() const;
    RECT frameOf(const Rect& r) const;

    Form* m_form;
    const Win32Ui& m_ui;
    Win32Scale m_scale;
    std::wstring m_className;
    HWND m_hwnd = nullptr;
    HMENU m_menuBar = nullptr;
    Win32Menus m_menus;
    std::unique_ptr<Win32Children> m_children;
    HWND m_lastFocus = nullptr;
    // While the view carries out a model change, the window's echoes of it are not events.
    int m_applying = 0;
    bool m_keepingMinimum = false;
    ULONGLONG m_timerStart = 0;
    ULONGLONG m_lastSoon = 0;     // when the last tick asked for soon ran
    long long m_lastSoonCost = 0; // ms it took
    bool m_timerRephased = false;
};

} // namespace snipvault::win32
