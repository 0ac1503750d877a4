#pragma once

#include "platform/qt/EditSupport.h"
#include "platform/qt/Twips.h"
#include "ui/Form.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenuBar;
class QTimer;

namespace snipvault::qt {

class Artwork;
class Balloon;
class ClientArea;
class FormControls;
class FormMenus;
class FormWindow;

// What a window asks of the window manager directly, Qt having no call for it; given by the
// front end, which knows the window system. Either may be empty.
struct WindowManagerCalls {
    // Keep a mapped window above the others, or no longer.
    std::function<void(std::uintptr_t window, bool above)> keepAbove;
    // Make a mapped window the active one, as a direct wish of the user.
    std::function<void(std::uintptr_t window)> activate;
};

// What every window shares.
struct FormEnv {
    Twips twips;
    Artwork& art;
    EditClipboard clipboard;
    WindowManagerCalls wm;
    // The window manager's frame, as last seen on a framed window; used before a window has one.
    QMargins frame{1, 22, 1, 1};
    // A disabled window became the active one.
    std::function<void(FormWindow&)> disabledActivated = {};
};

// The real window of a form. The form's rect is its outer frame in twips; a fixed-size form's
// client area is made large enough for its controls, a sizable one's follows the frame. The
// window never closes, moves between states or activates on its own account: it tells the
// model at once, from the event loop, and shows what the model says.
class FormWindow : public QWidget, public FormView {
  public:
    FormWindow(Form& form, FormEnv& env);
    ~FormWindow() override;

    Form* form() const { return m_form; }
    // The form goes away: stop talking to it; the window is deleted later.
    void detachModel();

    void propertyChanged(Control& c, Prop p) override;
    void popupMenu(MenuItem& menu) override;
    void setForeground() override;
    void setFocus() override;
    void focusControl(Control& c) override;
    void showHint(Control& c, const std::u16string& title, const std::u16string& text) override;
    void announce(const std::u16string& text) override;
    // The X window id.
    std::uintptr_t windowId() { return static_cast<std::uintptr_t>(winId()); }
    // Raises the window and makes it the active one, as the user's wish.
    void bringForward();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void buildFrame();
    void runTimer(Timer& t);
    void startSoonTimer();
    void applyForm(Prop p);
    void applyVisible();
    void applyWindowState();
    void applyTopmost();
    void applyGeometry();
    void placeAtPointer();
    void reportGeometry();
    bool settling(const QRect& frame) const;
    void followWindow(const QRect& frame);
    void reportState();
    void layoutChildren();
    QMargins frameMargins();
    int barHeight() const;
    void later(std::function<void()> f);

    Form* m_form;
    FormEnv& m_env;
    QMenuBar* m_bar = nullptr;
    ClientArea* m_client = nullptr;
    std::unique_ptr<FormControls> m_controls;
    std::unique_ptr<FormMenus> m_menus;
    std::unique_ptr<Balloon> m_hint;
    QTimer* m_timer = nullptr;
    QTimer* m_soonTimer = nullptr;
    // Looks at the frame while the window manager settles a placement, which may move nothing
    // and so raise no event.
    QTimer* m_settleTimer = nullptr;
    QElapsedTimer m_phase;
    QElapsedTimer m_lastSoon;  // since the last tick asked for soon
    qint64 m_lastSoonCost = 0; // ms that tick took
    int m_applying = 0;
    // Shown, and to be brought forward once the window manager has mapped it: a window shown
    // never opens behind another.
    bool m_bringForward = false;
    // Where the client area was last put, and the frame that was assumed for it.
    QRect m_placed;
    QMargins m_placedWith;
    // The frame the model's rect asked for, and where the window manager then left the frame:
    // the model follows only what the user changes after that, so a window left alone keeps
    // its rect to the twip whatever the frame and gravity rules of the window manager.
    QRect m_asked;
    QRect m_settled;
    std::chrono::steady_clock::time_point m_settleUntil;
    // The rect this window just gave the model, which needs no placing.
    std::optional<Rect> m_reported;
};

} // namespace snipvault::qt
