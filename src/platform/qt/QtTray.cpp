#include "platform/qt/QtTray.h"

#include "platform/qt/Artwork.h"
#include "platform/qt/EditSupport.h"
#include "platform/qt/PopupPlace.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/TrayHostWatch.h"
#include "platform/qt/TrayMenu.h"
#include "platform/qt/TrayMenuPoint.h"

#include <QTimer>

namespace snipvault::qt {
namespace {

// The overheard request may come a moment after Qt's own word of it; the menu also opens only
// once the host has had its answer.
constexpr int kPointWaitMs = 100;

Picture shown(Picture p) {
    return p == Picture::None ? Picture::Normal : p;
}

} // namespace

QtTray::QtTray(Artwork& art, QtDesktop& desktop) : m_art(art), m_desktop(desktop) {}

QtTray::~QtTray() = default;

bool QtTray::Shell_NotifyIcon(std::uint32_t message, const TrayData& data) {
    switch (message) {
    case kNimAdd:
        if (m_shown || m_hostGone) return false;
        show(data);
        return true;
    case kNimModify:
        if (!m_shown) return false;
        show(data);
        return true;
    case kNimDelete:
        if (!m_shown) return false;
        m_icon->hide();
        m_shown = false;
        return true;
    default:
        return false;
    }
}

void QtTray::show(const TrayData& data) {
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason r) { activated(r); });
    }
    const bool newIcon = !m_shown || data.icon != m_data.icon;
    const bool newTip = !m_shown || data.tip() != m_data.tip();
    m_data = data;
    if (newIcon) m_icon->setIcon(m_art.icon(shown(data.icon)));
    if (newTip) m_icon->setToolTip(toQt(data.tip()));
    if (!m_shown) m_icon->show();
    m_shown = true;
    offerMenu();
}

// A StatusNotifierItem host shows the icon's menu itself, where the icon is; an XEmbed tray
// would pop it up beside the program's own, so it gets none.
void QtTray::offerMenu() {
    if (m_menuOffered) return;
    m_menuOffered = true;
    if (!TrayMenu::hostPresent()) return;
    QMenu* file = TrayMenu::firstMenuOf(m_data.hWnd);
    if (!file) return;
    m_menu = std::make_unique<TrayMenu>(*file, [this] { deliver(kTrayRightUp); });
    m_icon->setContextMenu(m_menu->menu());
    m_menuPoint = std::make_unique<TrayMenuPoint>();
}

// A host that shows no exported menu (swaybar 1.7) asks for it with a point; the File menu opens
// there.
void QtTray::menuAsked() {
    if (!m_menuPoint) return deliver(kTrayRightUp);
    auto open = [this] {
        const std::optional<QPoint> p = m_menuPoint->take();
        if (!p) return deliver(kTrayRightUp);
        PopupPlace place(*p);
        deliver(kTrayRightUp);
    };
    QTimer::singleShot(kPointWaitMs, m_icon.get(), open);
}

void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        deliver(kTrayLeftDown);
        deliver(kTrayLeftUp);
        break;
    case QSystemTrayIcon::DoubleClick:
        deliver(kTrayLeftDouble);
        deliver(kTrayLeftUp);
        break;
    case QSystemTrayIcon::Context:
        menuAsked();
        break;
    default:
        break;
    }
}

void QtTray::deliver(long message) {
    if (!m_shown) return;
    Form* form = m_desktop.formOf(m_data.hWnd);
    if (form && form->TrayMessage) form->TrayMessage(message);
}

// The icon is served the way Qt chose for this session, over D-Bus where a StatusNotifierItem
// host was there, so the host of that kind is the one watched.
void QtTray::watchHost(std::function<void(bool there)> changed) {
    m_hostChanged = std::move(changed);
    m_hostWatch = std::make_unique<TrayHostWatch>(TrayMenu::hostPresent(),
                                                  [this](bool there) { hostChanged(there); });
}

// The icon went with its host, and adds are refused until another host is there; a new icon is
// made at the next add, for that host.
void QtTray::hostChanged(bool there) {
    m_hostGone = !there;
    if (!there) {
        m_shown = false;
        m_menuOffered = false;
        m_icon.reset();
        m_menu.reset();
        m_menuPoint.reset();
    }
    if (m_hostChanged) m_hostChanged(there);
}

void QtTray::showMessage(const std::u16string& title, const std::u16string& text) {
    if (m_icon && m_shown) m_icon->showMessage(toQt(title), toQt(text));
}

} // namespace snipvault::qt
