#include "platform/qt/FormWindow.h"

#include "platform/qt/Artwork.h"
#include "platform/qt/Balloon.h"
#include "platform/qt/ClientArea.h"
#include "platform/qt/FormControls.h"
#include "platform/qt/FormMenus.h"
#include "platform/qt/PopupPlace.h"

#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace snipvault::qt {
namespace {

Qt::WindowStates toQt(WindowState s) {
    switch (s) {
    case WindowState::Minimized:
        return Qt::WindowMinimized;
    case WindowState::Maximized:
        return Qt::WindowMaximized;
    case WindowState::Normal:
        break;
    }
    return Qt::WindowNoState;
}

// The window manager's answers to a placement (framing, gravity, its own rounding) come within
// this; a change later than that, or larger than a frame, is the user's.
constexpr auto kSettleTime = std::chrono::seconds(1);

// Applies a change made by the window itself and tells whether the model already knew it.
struct Applying {
    explicit Applying(int& depth) : m_depth(depth) { ++m_depth; }
    ~Applying() { --m_depth; }
    int& m_depth;
};

} // namespace

FormWindow::FormWindow(Form& form, FormEnv& env) : QWidget(nullptr), m_form(&form), m_env(env) {
    Applying guard(m_applying);
    buildFrame();
    setWindowTitle(qt::toQt(form.caption()));
    setWindowIcon(m_env.art.icon(form.icon()));
    setEnabled(form.enabled());
    winId(); // the handle stays the same for the window's life
    m_settleTimer = new QTimer(this);
    m_settleTimer->setInterval(100);
    connect(m_settleTimer, &QTimer::timeout, [this] {
        if (std::chrono::steady_clock::now() >= m_settleUntil)
            m_settleTimer->stop();
        else
            reportGeometry();
    });
    applyGeometry();
    windowHandle()->installEventFilter(this);
    if (Timer* t = form.timer()) runTimer(*t);
}

// The model's timer ticks every interval from its first start; after a rest it comes back on the
// same phase, so the ticks that happen are the ones a timer that never rested would have had.
void FormWindow::runTimer(Timer& t) {
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, [this, &t] {
        if (!m_form) return;
        if (m_timer->interval() != t.interval()) m_timer->start(t.interval());
        t.tick();
    });
    t.EnabledChanged = [this, &t] {
        if (!m_form) return;
        if (!t.enabled()) {
            m_timer->stop();
            return;
        }
        const qint64 late = m_phase.elapsed() % t.interval();
        m_timer->start(static_cast<int>(t.interval() - late));
    };
    m_phase.start();
    m_timer->start(t.interval());
    if (!t.enabled()) m_timer->stop();
    m_soonTimer = new QTimer(this);
    m_soonTimer->setSingleShot(true);
    connect(m_soonTimer, &QTimer::timeout, [this, &t] {
        if (!m_form) return;
        m_lastSoon.start();
        t.soonDue();
        m_lastSoonCost = m_lastSoon.elapsed();
    });
    t.SoonAsked = [this] {
        if (m_form) startSoonTimer();
    };
    if (t.soonPending()) startSoonTimer();
}

void FormWindow::startSoonTimer() {
    m_soonTimer->start(m_lastSoon.isValid() ? Timer::soonDelay(m_lastSoon.elapsed(), m_lastSoonCost)
                                            : Timer::soonDelay(Timer::kSoonGapMs));
}

FormWindow::~FormWindow() = default;

void FormWindow::buildFrame() {
    Form& form = *m_form;
    Qt::WindowFlags flags = Qt::Window;
    if (!form.sizable()) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (form.minButton()) flags |= Qt::WindowMinimizeButtonHint;
        if (form.maxButton()) flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    // A form whose menus are only popped up (every top item hidden) shows no bar.
    if (std::any_of(form.menuBar().begin(), form.menuBar().end(),
                    [](const MenuItem* m) { return m->visible(); }))
        m_bar = new QMenuBar(this);
    m_client = new ClientArea(this, [this](bool press, MouseButton b, int shift, QPoint at) {
        if (!m_form) return;
        const double x = m_env.twips.tw(at.x()), y = m_env.twips.tw(at.y());
        auto& handler = press ? m_form->MouseDown : m_form->MouseMove;
        if (handler) handler(b, shift, x, y);
    });
    m_controls =
        std::make_unique<FormControls>(form, m_client, m_env.twips, m_env.art, m_env.clipboard);
    m_menus = std::make_unique<FormMenus>(form, m_bar);
    if (!form.sizable()) {
        QSize client = m_controls->extent();
        setFixedSize(client.width(), client.height() + barHeight());
    }
}

int FormWindow::barHeight() const {
    return m_bar ? m_bar->sizeHint().height() : 0;
}

void FormWindow::layoutChildren() {
    const int bar = barHeight();
    if (m_bar) m_bar->setGeometry(0, 0, width(), bar);
    m_client->setGeometry(0, bar, width(), height() - bar);
}

void FormWindow::detachModel() {
    if (m_timer) m_timer->stop();
    if (m_soonTimer) m_soonTimer->stop();
    m_settleTimer->stop();
    if (Timer* t = m_form ? m_form->timer() : nullptr) {
        t->EnabledChanged = nullptr;
        t->SoonAsked = nullptr;
    }
    m_controls->detachModel();
    m_menus->detachModel();
    m_form = nullptr;
    hide();
}

void FormWindow::later(std::function<void()> f) {
    QMetaObject::invokeMethod(
        this,
        [this, f = std::move(f)] {
            if (m_form) f();
        },
        Qt::QueuedConnection);
}

void FormWindow::propertyChanged(Control& c, Prop p) {
    if (!m_form) return;
    Applying guard(m_applying);
    if (&c == m_form)
        applyForm(p);
    else if (!m_controls->apply(c, p))
        m_menus->apply(c, p);
}

void FormWindow::applyForm(Prop p) {
    switch (p) {
    case Prop::Caption:
        setWindowTitle(qt::toQt(m_form->caption()));
        break;
    case Prop::Enabled:
        setEnabled(m_form->enabled());
        break;
    case Prop::Visible:
        applyVisible();
        break;
    case Prop::Picture:
        setWindowIcon(m_env.art.icon(m_form->icon()));
        break;
    case Prop::Geometry:
        if (!m_reported || *m_reported != m_form->rect()) applyGeometry();
        break;
    case Prop::WindowState:
        applyWindowState();
        break;
    case Prop::Topmost:
        applyTopmost();
        break;
    case Prop::ToolTip:
        setToolTip(qt::toQt(m_form->toolTip()));
        break;
    case Prop::Text:
    case Prop::Checked:
    case Prop::AccessibleName:
    case Prop::Rows:
    case Prop::Selection:
        break;
    }
}

void FormWindow::applyVisible() {
    if (!m_form->visible()) {
        hide();
        return;
    }
    if (m_form->shownWhereUserIs()) placeAtPointer();
    applyGeometry();
    setWindowState(toQt(m_form->windowState()));
    m_controls->showing();
    // The frame shows first and the widgets follow before its first paint: at start the tray
    // icon is asked for meanwhile, and the fonts and the widgets' first layout come after it.
    if (!m_controls->built()) later([this] { m_controls->build(); });
    show();
    // Qt sets the window manager state itself when it maps a window: ours goes after it.
    if (m_form->topmost()) later([this] { applyTopmost(); });
    // A window shown minimized stays so: asking for it to be activated would restore it.
    m_bringForward = m_form->windowState() != WindowState::Minimized;
}

// It is the user's own wish (a double-click, a click on the tray icon), and is asked for as such:
// a window manager may otherwise hold back a window that did not take the user's last click.
void FormWindow::bringForward() {
    m_bringForward = false;
    if (!isVisible()) return;
    raise();
    activateWindow();
    if (m_env.wm.activate) m_env.wm.activate(windowId());
}

void FormWindow::applyWindowState() {
    setWindowState(toQt(m_form->windowState()));
    if (isVisible() && m_form->windowState() == WindowState::Normal) raise();
}

void FormWindow::applyTopmost() {
    if (isVisible() && m_env.wm.keepAbove) m_env.wm.keepAbove(windowId(), m_form->topmost());
}

// The client area is placed so that the frame lands on the form's rect. Window managers differ
// in where a requested frame position puts the frame; a client position is placed the same way
// by all of them.
// At the pointer, the whole window on the screen the pointer is on.
void FormWindow::placeAtPointer() {
    const Twips& t = m_env.twips;
    const QPoint at = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QMargins f = frameMargins();
    const QSize inner = m_form->sizable() ? t.rect(m_form->rect()).size() : size();
    const QSize outer(inner.width() + f.left() + f.right(), inner.height() + f.top() + f.bottom());
    const int x =
        std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y =
        std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    const Rect r = m_form->rect();
    m_form->setRect({t.tw(x), t.tw(y), r.width, r.height});
}

void FormWindow::applyGeometry() {
    const Twips& t = m_env.twips;
    const QRect outer = t.rect(m_form->rect());
    const QMargins f = frameMargins();
    QSize client = size();
    if (m_form->sizable())
        client = QSize(std::max(1, outer.width() - f.left() - f.right()),
                       std::max(1, outer.height() - f.top() - f.bottom()));
    m_placedWith = f;
    m_placed = QRect(QPoint(outer.left() + f.left(), outer.top() + f.top()), client);
    m_asked = QRect(outer.topLeft(), QSize(client.width() + f.left() + f.right(),
                                           client.height() + f.top() + f.bottom()));
    m_settled = m_asked;
    m_settleUntil = std::chrono::steady_clock::now() + kSettleTime;
    m_settleTimer->start();
    setGeometry(m_placed);
}

QMargins FormWindow::frameMargins() {
    if (isVisible() && !isMinimized()) {
        const QRect f = frameGeometry(), g = geometry();
        if (f != g)
            m_env.frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                                   f.bottom() - g.bottom());
    }
    return m_env.frame;
}

void FormWindow::reportGeometry() {
    if (m_applying || !m_form || !isVisible() || isMinimized()) return;
    const QMargins actual = frameMargins();
    const QRect frame = frameGeometry();
    if (settling(frame)) {
        if (actual != m_placedWith) {
            // The guess of the frame was wrong: placed once more with the real one.
            Applying guard(m_applying);
            applyGeometry();
        } else {
            m_settled = frame;
        }
        return;
    }
    if (frame != m_settled) followWindow(frame);
}

// Still the window manager's answer to our placement: soon after it, and no further off than a
// frame's width.
bool FormWindow::settling(const QRect& frame) const {
    if (std::chrono::steady_clock::now() >= m_settleUntil) return false;
    const QMargins f = m_placedWith;
    const int slackX = f.left() + f.right() + 2, slackY = f.top() + f.bottom() + 2;
    return std::abs(frame.x() - m_asked.x()) <= slackX &&
           std::abs(frame.y() - m_asked.y()) <= slackY &&
           std::abs(frame.width() - m_asked.width()) <= slackX &&
           std::abs(frame.height() - m_asked.height()) <= slackY;
}

// The user moved or sized the window: the model moves and sizes by as much, and keeps its
// fractions of a pixel.
void FormWindow::followWindow(const QRect& frame) {
    const Twips& t = m_env.twips;
    Rect n = m_form->rect();
    n.left += t.tw(frame.x() - m_settled.x());
    n.top += t.tw(frame.y() - m_settled.y());
    if (m_form->sizable()) {
        n.width += t.tw(frame.width() - m_settled.width());
        n.height += t.tw(frame.height() - m_settled.height());
    }
    m_settled = frame;
    m_placed = geometry();
    if (n == m_form->rect()) return;
    m_reported = n;
    m_form->setRect(n);
    m_reported.reset();
}

void FormWindow::reportState() {
    if (m_applying || !m_form) return;
    WindowState s = isMinimized()   ? WindowState::Minimized
                    : isMaximized() ? WindowState::Maximized
                                    : WindowState::Normal;
    if (s != m_form->windowState()) m_form->setWindowState(s);
}

// The window manager has put the window on the screen: only now can it raise and activate it.
bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && watched == windowHandle()) m_controls->build();
    if (e->type() == QEvent::Expose && m_bringForward && watched == windowHandle() &&
        windowHandle()->isExposed())
        later([this] {
            if (m_bringForward) bringForward();
        });
    return QWidget::eventFilter(watched, e);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The model decides: it hides the window, unloads it or keeps it.
    e->ignore();
    if (m_form && m_form->CloseRequested) m_form->CloseRequested();
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (!m_form) return;
    if (e->type() == QEvent::WindowStateChange) reportState();
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // A click on a disabled window (the main window while the editor is open) raises it over
    // the window that disabled it, which would then seem lost: that one comes forward again.
    if (!isEnabled() && m_env.disabledActivated) return m_env.disabledActivated(*this);
    if (!m_applying) m_form->activated();
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    reportGeometry();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutChildren();
    reportGeometry();
    // The frame the window manager draws is known only from the sizes it gives.
    if (m_applying || !m_form || !m_form->sizable() || !isVisible() || isMinimized()) return;
    m_form->clientResized(m_env.twips.tw(m_client->width()), m_env.twips.tw(m_client->height()));
}

namespace {

Key formKey(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_F2:
        return Key::F2;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_Delete:
        return Key::Delete;
    default:
        return Key::Other;
    }
}

int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShiftDown : 0) | (m & Qt::ControlModifier ? kCtrlDown : 0) |
           (m & Qt::AltModifier ? kAltDown : 0);
}

} // namespace

// The form decides what its keys do; what it leaves goes on as usual.
void FormWindow::keyPressEvent(QKeyEvent* e) {
    const Key key = formKey(*e);
    if (m_form && key != Key::Other &&
        m_form->keyDown(m_controls->controlOf(focusWidget()), key, shiftOf(e->modifiers())))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void FormWindow::popupMenu(MenuItem& menu) {
    QMenu* m = m_menus ? m_menus->menuOf(menu) : nullptr;
    if (!m) return;
    // The tray's popup comes also while this window is disabled (the editor is open), and a
    // menu is disabled with the window it belongs to: it then pops up on its own.
    QPointer<QWidget> owner = m->parentWidget();
    const bool onItsOwn = !isEnabled();
    if (onItsOwn) {
        m->setParent(nullptr, m->windowFlags());
        m->setEnabled(true);
    }
    m->exec(PopupPlace::point().value_or(QCursor::pos()));
    if (onItsOwn && owner) m->setParent(owner, m->windowFlags());
}

void FormWindow::setForeground() {
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void FormWindow::setFocus() {
    if (isVisible()) activateWindow();
}

void FormWindow::showHint(Control& c, const std::u16string& title, const std::u16string& text) {
    constexpr int kHintMs = 8000;
    QWidget* w = m_controls->widgetOf(c);
    if (!w || !isVisible()) return;
    if (!m_hint) m_hint = std::make_unique<Balloon>();
    m_hint->showBeside(toQt(title), toQt(text), QRect(w->mapToGlobal(QPoint()), w->size()),
                       kHintMs);
}

void FormWindow::announce(const std::u16string& text) {
    qt::announce(toQt(text));
}

void FormWindow::focusControl(Control& c) {
    QWidget* w = m_controls->widgetOf(c);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (isVisible() && !isMinimized()) activateWindow();
}

} // namespace snipvault::qt
