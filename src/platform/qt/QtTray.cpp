#include "platform/qt/QtTray.h"

#include "platform/qt/Artwork.h"
#include "platform/qt/Balloon.h"
#include "platform/qt/EditSupport.h"
#include "platform/qt/QtDesktop.h"

namespace snipvault::qt {
namespace {

constexpr int kBalloonMs = 10000; // as long as the system's tray balloons stay

Picture shown(Picture p) {
    return p == Picture::None ? Picture::Normal : p;
}

} // namespace

QtTray::QtTray(Artwork& art, QtDesktop& desktop, std::unique_ptr<TrayHost> host)
    : m_art(art), m_desktop(desktop), m_host(std::move(host)) {}

QtTray::~QtTray() = default;

// One icon: the id is the program's, and only one is ever shown.
bool QtTray::show(int, Picture picture, const std::u16string& tip) {
    if (m_shown || m_hostGone) return false;
    present(picture, tip);
    return true;
}

void QtTray::change(int, Picture picture, const std::u16string& tip) {
    if (m_shown) present(picture, tip);
}

void QtTray::remove(int) {
    if (!m_shown) return;
    m_icon->hide();
    m_shown = false;
}

void QtTray::present(Picture picture, const std::u16string& tip) {
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason r) { activated(r); });
    }
    const bool newIcon = !m_shown || picture != m_picture;
    const bool newTip = !m_shown || tip != m_tip;
    m_picture = picture;
    m_tip = tip;
    if (newIcon) m_icon->setIcon(m_art.icon(shown(picture)));
    if (newTip) m_icon->setToolTip(toQt(tip));
    if (!m_shown) m_icon->show();
    m_shown = true;
}

void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        deliver(TrayClick::LeftDown);
        deliver(TrayClick::LeftUp);
        break;
    case QSystemTrayIcon::DoubleClick:
        deliver(TrayClick::LeftDouble);
        deliver(TrayClick::LeftUp);
        break;
    case QSystemTrayIcon::Context:
        deliver(TrayClick::RightUp);
        break;
    default:
        break;
    }
}

void QtTray::deliver(TrayClick click) {
    if (m_shown && m_clicked) m_clicked(click);
}

// The icon is served the way Qt chose for this session, over D-Bus where a StatusNotifierItem
// host was there, so the host of that kind is the one watched.
void QtTray::watchHost(std::function<void(bool there)> changed) {
    m_hostChanged = std::move(changed);
    m_host->watch([this](bool there) { hostChanged(there); });
}

// The icon went with its host, and adds are refused until another host is there; a new icon is
// made at the next add, for that host.
void QtTray::hostChanged(bool there) {
    m_hostGone = !there;
    if (!there) {
        m_shown = false;
        m_icon.reset();
    }
    if (m_hostChanged) m_hostChanged(there);
}

// Qt's own balloon tells a screen reader nothing and has a close button without a name.
void QtTray::showMessage(const std::u16string& title, const std::u16string& text) {
    if (!m_icon || !m_shown) return;
    if (!m_balloon) m_balloon = std::make_unique<Balloon>();
    m_balloon->showBeside(toQt(title), toQt(text), m_icon->geometry(), kBalloonMs);
}

} // namespace snipvault::qt
