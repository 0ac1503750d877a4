#pragma once

#include <QDBusArgument>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace snipvault::dbus {

class ExportedMenu;
struct MenuEntry;

// One picture of the icon at one size: ARGB values, row by row from the top.
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// What a host may ask the icon for, in the form the item's properties carry it.
struct DBusIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes; // ARGB32 in network byte order
};
using DBusIconPixmaps = QList<DBusIconPixmap>;
struct DBusToolTip {
    QString iconName;
    DBusIconPixmaps icon;
    QString title;
    QString text;
};

// The program's own StatusNotifierItem on the session bus: the icon, its tip and the File menu,
// served on the program's one connection and registered with the StatusNotifierWatcher. A host
// calls Activate for a left click and ContextMenu with the point of a right click; a host that
// shows exported menus reads the File menu from the item's menu object instead.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(snipvault::dbus::DBusIconPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(snipvault::dbus::DBusIconPixmaps OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(snipvault::dbus::DBusIconPixmaps AttentionIconPixmap READ attentionIconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(snipvault::dbus::DBusToolTip ToolTip READ toolTip)
  public:
    struct Events {
        std::function<void()> activated;          // a left click
        std::function<void(int x, int y)> menuAt; // a right click, at that point of the screen
        std::function<void()> menuOpens;          // the host is about to show the exported menu
        std::function<std::vector<MenuEntry>()> menuEntries;
    };

    explicit StatusNotifierItem(Events events);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Serves the item and asks the watcher to show it; false when the bus or the watcher
    // refused. Unregistered with the item's end: its name leaves the bus.
    bool registerWithWatcher();

    void setIcon(std::vector<IconPixels> sizes);
    void setAttentionIcon(std::vector<IconPixels> sizes);
    // The alert picture is shown as the icon's call for attention.
    void setNeedsAttention(bool on);
    void setToolTip(const QString& tip);

    // A notification from the program, through the desktop's notification service.
    static void notify(const QString& title, const QString& text);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("snipvault"); }
    QString title() const { return QStringLiteral("Snipvault"); }
    QString status() const;
    int windowId() const { return 0; }
    // Hosts call Activate for a left click only when the item is no menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;
    QString noName() const { return {}; }
    DBusIconPixmaps iconPixmap() const { return m_icon; }
    DBusIconPixmaps noPixmap() const { return {}; }
    DBusIconPixmaps attentionIconPixmap() const { return m_attention; }
    DBusToolTip toolTip() const;

  public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);
    Q_SCRIPTABLE void ProvideXdgActivationToken(const QString& token);

  signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);

  private:
    Events m_events;
    std::unique_ptr<ExportedMenu> m_menu;
    QString m_service;
    DBusIconPixmaps m_icon;
    DBusIconPixmaps m_attention;
    QString m_tip;
    bool m_needsAttention = false;
    bool m_served = false;
};

QDBusArgument& operator<<(QDBusArgument& a, const DBusIconPixmap& p);
const QDBusArgument& operator>>(const QDBusArgument& a, DBusIconPixmap& p);
QDBusArgument& operator<<(QDBusArgument& a, const DBusToolTip& t);
const QDBusArgument& operator>>(const QDBusArgument& a, DBusToolTip& t);

} // namespace snipvault::dbus

Q_DECLARE_METATYPE(snipvault::dbus::DBusIconPixmap)
Q_DECLARE_METATYPE(snipvault::dbus::DBusToolTip)
