#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace snipvault::qt {
namespace {

double twipsPerPixel() {
    QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

QRect screenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

struct BoxButtons {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first;
};

// The message box styles' button sets; the first button is the default one.
BoxButtons boxButtons(int style) {
    switch (style & 0x0f) {
    case 1:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case 2:
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case 3:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
    case 4:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case 5:
        return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry};
    default:
        return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

QMessageBox::Icon boxIcon(int style) {
    switch (style & 0xf0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int boxAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return 1;
    case QMessageBox::Cancel:
        return 2;
    case QMessageBox::Abort:
        return 3;
    case QMessageBox::Retry:
        return 4;
    case QMessageBox::Ignore:
        return 5;
    case QMessageBox::Yes:
        return 6;
    case QMessageBox::No:
        return 7;
    default:
        return 2;
    }
}

} // namespace

QtDesktop::QtDesktop(Artwork& art, EditClipboard clipboard, WindowManagerCalls wm)
    : m_env{Twips{twipsPerPixel()}, art, std::move(clipboard), std::move(wm)} {
    // The window that disabled the clicked one comes forward; while a message box waits for
    // an answer, that box does.
    m_env.disabledActivated = [this](FormWindow& disabled) {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->raise();
            box->activateWindow();
            return;
        }
        for (auto& [form, w] : m_windows)
            if (w != &disabled && w->isVisible() && w->isEnabled()) return w->bringForward();
    };
}

QtDesktop::~QtDesktop() {
    for (const QPointer<FormWindow>& w : m_unloaded)
        delete w.data();
    for (auto& [form, w] : m_windows) {
        w->detachModel();
        form->setView(nullptr);
        delete w;
    }
}

double QtDesktop::screenWidth() {
    return m_env.twips.tw(screenRect().width());
}

double QtDesktop::screenHeight() {
    return m_env.twips.tw(screenRect().height());
}

void QtDesktop::attach(Form& form) {
    if (m_windows.count(&form)) return;
    auto* w = new FormWindow(form, m_env);
    m_windows[&form] = w;
    if (!m_first) m_first = &form;
    form.setView(w);
}

void QtDesktop::detach(Form& form) {
    auto it = m_windows.find(&form);
    if (it == m_windows.end()) return;
    FormWindow* w = it->second;
    m_windows.erase(it);
    if (m_first == &form) m_first = nullptr;
    form.setView(nullptr);
    w->detachModel();
    // A box's event loop deletes what was deleted later in it, and the box's owner, or the
    // handler that opened the box, may be this window: it waits until every box has returned.
    if (m_openBoxes > 0) {
        w->hide();
        m_unloaded.emplace_back(w);
        return;
    }
    // This may run inside one of the window's own event handlers.
    w->deleteLater();
}

void QtDesktop::deleteUnloaded() {
    std::erase_if(m_unloaded, [](const QPointer<FormWindow>& w) { return w.isNull(); });
    for (const QPointer<FormWindow>& w : m_unloaded)
        if (w) w->deleteLater();
}

void QtDesktop::quit() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// The active window of ours, else one that shows and takes input; a box asked for from the
// tray while every window is hidden has none. A minimized window is no owner: the box's close
// would bring it back.
QWidget* QtDesktop::boxOwner() const {
    auto owns = [](QWidget* w) {
        return w && w->isVisible() && !w->isMinimized() && w->isEnabled();
    };
    if (QWidget* active = QApplication::activeWindow(); owns(active)) return active;
    for (auto& [form, w] : m_windows)
        if (owns(w)) return w;
    return nullptr;
}

int QtDesktop::MsgBox(const std::u16string& text, int style, const std::u16string& title) {
    const BoxButtons b = boxButtons(style);
    // Over the window it belongs to (the editor for its save prompt), kept in front of it.
    QMessageBox box(boxIcon(style), toQt(title), toQt(text), b.buttons, boxOwner());
    box.setDefaultButton(b.first);
    ++m_openBoxes;
    // The end of the program ends this loop too (the quit may come from inside it).
    const int answer = box.exec();
    if (--m_openBoxes == 0) deleteUnloaded();
    return boxAnswer(answer);
}

std::uintptr_t QtDesktop::mainWindow() const {
    auto it = m_windows.find(m_first);
    return it == m_windows.end() ? 0 : it->second->hWnd();
}

} // namespace snipvault::qt
