#include "platform/qt/FormWindow.h"

#include "platform/qt/Artwork.h"
#include "platform/qt/ClientArea.h"
#include "platform/qt/FormControls.h"
#include "platform/qt/FormMenus.h"
#include "platform/qt/WmState.h"

#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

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
    applyGeometry();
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
    if (!form.menuBar().empty()) m_bar = new QMenuBar(this);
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
    if (Timer* t = m_form ? m_form->timer() : nullptr) t->EnabledChanged = nullptr;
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
        applyGeometry();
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
        break;
    }
}

void FormWindow::applyVisible() {
    if (!m_form->visible()) {
        hide();
        return;
    }
    applyGeometry();
    setWindowState(toQt(m_form->windowState()));
    show();
    // Qt sets the window manager state itself when it maps a window: ours goes after it.
    if (m_form->topmost()) later([this] { applyTopmost(); });
}

void FormWindow::applyWindowState() {
    setWindowState(toQt(m_form->windowState()));
    if (isVisible() && m_form->windowState() == WindowState::Normal) raise();
}

void FormWindow::applyTopmost() {
    if (isVisible()) setKeepAbove(hWnd(), m_form->topmost());
}

// The client area is placed so that the frame lands on the form's rect. Window managers differ
// in where a requested frame position puts the frame; a client position is placed the same way
// by all of them.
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
    if (geometry() == m_placed) {
        // Still where we put it; only the guess of the frame may have been wrong.
        if (actual != m_placedWith) {
            Applying guard(m_applying);
            applyGeometry();
        }
        return;
    }
    const Twips& t = m_env.twips;
    const QRect f = frameGeometry();
    const Rect r = m_form->rect();
    const QRect shown = t.rect(r);
    // Only what differs on screen is taken over, so the model keeps its fractions of a pixel.
    Rect n = r;
    if (shown.x() != f.x()) n.left = t.tw(f.x());
    if (shown.y() != f.y()) n.top = t.tw(f.y());
    if (m_form->sizable()) {
        if (shown.width() != f.width()) n.width = t.tw(f.width());
        if (shown.height() != f.height()) n.height = t.tw(f.height());
    }
    m_placed = geometry();
    if (n != r) m_form->setRect(n);
}

void FormWindow::reportState() {
    if (m_applying || !m_form) return;
    WindowState s = isMinimized()   ? WindowState::Minimized
                    : isMaximized() ? WindowState::Maximized
                                    : WindowState::Normal;
    if (s != m_form->windowState()) m_form->setWindowState(s);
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
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_applying)
        m_form->activated();
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    reportGeometry();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutChildren();
    reportGeometry();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (!m_form || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (m_form->pressEnter(m_controls->controlOf(focusWidget())))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void FormWindow::popupMenu(MenuItem& menu) {
    if (QMenu* m = m_menus ? m_menus->menuOf(menu) : nullptr) m->exec(QCursor::pos());
}

void FormWindow::setForeground() {
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void FormWindow::setFocus() {
    if (isVisible()) activateWindow();
}

} // namespace snipvault::qt
