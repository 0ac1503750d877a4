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

void QtDesktop::tell(const std::u16string& text, Severity severity, const std::u16string& title) {
    (void)showBox(severity == Severity::Warning ? QMessageBox::Warning : QMessageBox::Information,
                  text, title, QMessageBox::Ok);
}

Choice QtDesktop::ask(const std::u16string& question, Choices choices,
                      const std::u16string& title) {
    const bool cancel = choices == Choices::YesNoCancel;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (cancel) buttons |= QMessageBox::Cancel;
    switch (showBox(QMessageBox::NoIcon, question, title, buttons)) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    default:
        return cancel ? Choice::Cancel : Choice::No;
    }
}

// The first of the buttons is the default one.
int QtDesktop::showBox(QMessageBox::Icon icon, const std::u16string& text,
                       const std::u16string& title, QMessageBox::StandardButtons buttons) {
    // Over the window it belongs to (the editor for its save prompt), kept in front of it.
    QMessageBox box(icon, toQt(title), toQt(text), buttons, boxOwner());
    box.setDefaultButton(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    ++m_openBoxes;
    // The end of the program ends this loop too (the quit may come from inside it).
    const int answer = box.exec();
    if (--m_openBoxes == 0) deleteUnloaded();
    return answer;
}

std::uintptr_t QtDesktop::mainWindow() const {
    auto it = m_windows.find(m_first);
    return it == m_windows.end() ? 0 : it->second->windowId();
}

} // namespace snipvault::qt
