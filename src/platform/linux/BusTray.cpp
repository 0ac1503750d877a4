#include "platform/linux/BusTray.h"

#include "platform/dbus/ExportedMenu.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/EditSupport.h"
#include "platform/qt/PopupPlace.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/TrayMenu.h"

#include <QAction>
#include <QImage>
#include <QTimer>

namespace snipvault::session {
namespace {

// The menu opens once the host has had its answer and let go of the pointer.
constexpr int kMenuWaitMs = 100;

Picture shown(Picture p) {
    return p == Picture::None ? Picture::Normal : p;
}

std::vector<dbus::IconPixels> pixelsOf(const QIcon& icon) {
    std::vector<dbus::IconPixels> sizes;
    for (int size : {16, 22, 24, 32, 48}) {
        const QImage image = icon.pixmap(size, size)
                                 .toImage()
                                 .scaled(size, size)
                                 .convertToFormat(QImage::Format_ARGB32);
        dbus::IconPixels p{size, size, {}};
        p.argb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            p.argb.insert(p.argb.end(), row, row + size);
        }
        sizes.push_back(std::move(p));
    }
    return sizes;
}

// Qt marks the access key with '&', the menus a host shows with '_'.
QString hostLabel(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&' && i + 1 < text.size()) {
            ++i;
            out += text[i] == u'&' ? QStringLiteral("&") : QStringLiteral("_") + text[i];
        } else if (c == u'_') {
            out += QStringLiteral("__");
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<dbus::MenuEntry> entriesOf(const QMenu& menu) {
    std::vector<dbus::MenuEntry> entries;
    for (QAction* a : menu.actions()) {
        dbus::MenuEntry e;
        e.separator = a->isSeparator();
        // Qt's menus draw what follows a tab as the item's shortcut; a host is told it apart.
        const qsizetype tab = a->text().indexOf(QLatin1Char('\t'));
        e.label = hostLabel(tab < 0 ? a->text() : a->text().left(tab));
        if (tab >= 0) e.shortcut = a->text().mid(tab + 1);
        e.enabled = a->isEnabled();
        e.visible = a->isVisible();
        if (a->isCheckable()) e.check = a->isChecked() ? 1 : 0;
        if (a->menu())
            e.children = entriesOf(*a->menu());
        else if (!e.separator)
            e.chosen = [a = QPointer<QAction>(a)] {
                if (a) a->trigger();
            };
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

BusTray::BusTray(qt::Artwork& art, qt::QtDesktop& desktop) : m_art(art), m_desktop(desktop) {}

BusTray::~BusTray() = default;

// One icon: the id is the program's, and only one is ever shown.
bool BusTray::show(int, Picture picture, const std::u16string& tip) {
    if (m_shown || m_hostGone) return false;
    if (!m_menu)
        if (QMenu* file = qt::TrayMenu::firstMenuOf(m_desktop.mainWindow()))
            m_menu = std::make_unique<qt::TrayMenu>(*file, [this] { deliver(TrayClick::RightUp); });
    dbus::StatusNotifierItem::Events events;
    events.activated = [this] {
        // The host has its answer before the window comes.
        QTimer::singleShot(0, &m_context, [this] {
            deliver(TrayClick::LeftDown);
            deliver(TrayClick::LeftUp);
        });
    };
    events.menuAt = [this](int x, int y) { menuAt(x, y); };
    events.menuOpens = [this] {
        if (m_menu) emit m_menu->menu()->aboutToShow();
    };
    events.menuEntries = [this] { return menuEntries(); };
    m_item = std::make_unique<dbus::StatusNotifierItem>(std::move(events));
    m_item->setAttentionIcon(pixelsOf(m_art.icon(Picture::Alert)));
    m_shown = true;
    m_picture = Picture::None;
    m_tip.clear();
    present(picture, tip);
    if (!m_item->registerWithWatcher()) {
        m_item.reset();
        m_shown = false;
        return false;
    }
    return true;
}

void BusTray::change(int, Picture picture, const std::u16string& tip) {
    if (m_shown) present(picture, tip);
}

void BusTray::remove(int) {
    if (!m_shown) return;
    m_item.reset();
    m_shown = false;
}

void BusTray::present(Picture picture, const std::u16string& tip) {
    if (picture != m_picture || !m_item->iconPixmap().size()) {
        m_item->setIcon(pixelsOf(m_art.icon(shown(picture))));
        m_item->setNeedsAttention(picture == Picture::Alert);
    }
    m_picture = picture;
    if (tip != m_tip) m_item->setToolTip(qt::toQt(tip));
    m_tip = tip;
}

std::vector<dbus::MenuEntry> BusTray::menuEntries() {
    return m_menu ? entriesOf(*m_menu->menu()) : std::vector<dbus::MenuEntry>{};
}

// A host that shows no exported menu (swaybar) asks for it with the point it clicked, which the
// program's X11 pointer over a Wayland bar does not know: the File menu opens there.
void BusTray::menuAt(int x, int y) {
    QTimer::singleShot(kMenuWaitMs, &m_context, [this, x, y] {
        qt::PopupPlace place(QPoint(x, y));
        deliver(TrayClick::RightUp);
    });
}

void BusTray::deliver(TrayClick click) {
    if (m_shown && m_clicked) m_clicked(click);
}

// The item went with its watcher, and adds are refused until another one is there; a new item
// registers with it at the next add.
void BusTray::watchHost(std::function<void(bool there)> changed) {
    m_hostChanged = std::move(changed);
    m_host.watch([this](bool there) {
        m_hostGone = !there;
        if (!there) {
            m_item.reset();
            m_shown = false;
        }
        if (m_hostChanged) m_hostChanged(there);
    });
}

void BusTray::showMessage(const std::u16string& title, const std::u16string& text) {
    if (m_shown) dbus::StatusNotifierItem::notify(qt::toQt(title), qt::toQt(text));
}

} // namespace snipvault::session
