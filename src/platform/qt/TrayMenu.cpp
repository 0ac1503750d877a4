/*
 * Builds a second menu that shares the source menu's plain actions and gives each submenu a twin.
 * Just before it shows, aboutToShow runs the right-click callback with the source menu emptied, so
 * changes the callback makes to the shared actions appear in the second menu. m_file is held by
 * reference and must outlive this object.
 */
#include "platform/qt/TrayMenu.h"

#include "platform/qt/MenuMarks.h"

#include <QMenuBar>

namespace snipvault::qt {

TrayMenu::TrayMenu(QMenu& fileMenu, std::function<void()> rightClick)
    : m_file(fileMenu), m_rightClick(std::move(rightClick)), m_menu(std::make_unique<QMenu>()) {
    fill(*m_menu, m_file);
    QObject::connect(m_menu.get(), &QMenu::aboutToShow, [this] { aboutToShow(); });
}

TrayMenu::~TrayMenu() = default;

void TrayMenu::fill(QMenu& twin, QMenu& source) {
    for (QAction* a : source.actions()) {
        QMenu* sub = a->menu();
        if (!sub) {
            twin.addAction(a);
            continue;
        }
        auto copy = std::make_unique<QMenu>(a->text());
        copy->setStyle(menuMarks());
        fill(*copy, *sub);
        QAction* twinAction = copy->menuAction();
        // A menu action belongs to one submenu, so the twin has its own and copies caption,
        // visibility and enabled state, once now and again at each change. With twinAction as
        // context, the connection ends when the twin goes.
        auto follow = [a, twinAction] {
            twinAction->setText(a->text());
            twinAction->setVisible(a->isVisible());
            twinAction->setEnabled(a->isEnabled());
        };
        follow();
        QObject::connect(a, &QAction::changed, twinAction, follow);
        twin.addAction(twinAction);
        m_twins.push_back(std::move(copy));
    }
}

void TrayMenu::aboutToShow() {
    // A nested run would take the emptied m_file as its list of items.
    if (m_preparing) return;
    m_preparing = true;
    // The File menu's own popup is emptied, kept off the screen and closed as soon as its loop
    // runs, so the right click's handling returns at once and shows nothing of its own.
    const QList<QAction*> items = m_file.actions();
    for (QAction* a : items)
        m_file.removeAction(a);
    const bool offScreen = m_file.testAttribute(Qt::WA_DontShowOnScreen);
    m_file.setAttribute(Qt::WA_DontShowOnScreen, true);
    const QMetaObject::Connection closer =
        QObject::connect(&m_file, &QMenu::aboutToShow, &m_file, [this] {
            QMetaObject::invokeMethod(
                &m_file, [this] { m_file.close(); }, Qt::QueuedConnection);
        });
    m_rightClick();
    // Left connected, this would close the File menu each time it is opened later.
    QObject::disconnect(closer);
    m_file.setAttribute(Qt::WA_DontShowOnScreen, offScreen);
    m_file.addActions(items);
    m_preparing = false;
}

QMenu* TrayMenu::firstMenuOf(std::uintptr_t hwnd) {
    QWidget* window = QWidget::find(static_cast<WId>(hwnd));
    QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || bar->actions().isEmpty()) return nullptr;
    return bar->actions().first()->menu();
}

} // namespace snipvault::qt
