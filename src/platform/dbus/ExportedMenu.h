#pragma once

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace snipvault::dbus {

// One item of a menu a host shows for the program. The label marks its access key with '_'
// and a plain underscore as "__", as hosts read it.
struct MenuEntry {
    QString label;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    int check = -1; // -1: no check mark; else 0 or 1
    std::vector<MenuEntry> children;
    std::function<void()> chosen;
    QString shortcut; // "Ctrl+Shift+K", shown beside the label; empty for none
};

// An item with its children as the menu's layout carries it.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<QDBusVariant> children;
};
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
// A shortcut as the menu protocol carries it: one list per key press, the modifiers
// ("Control", "Shift", ...) then the key.
using DBusMenuShortcut = QList<QStringList>;

// The icon's menu as an exported menu object (com.canonical.dbusmenu), on the connection the
// item uses. Items are numbered afresh, depth first, whenever the layout is built; a host that
// is about to show the menu gets the layout as the program has it then.
class ExportedMenu : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
  public:
    // entries: the menu's items now; opens: called before a host shows the menu, so the
    // program can prepare it.
    ExportedMenu(std::function<std::vector<MenuEntry>()> entries, std::function<void()> opens);
    ~ExportedMenu() override;

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The layout from the item with that id down (depth -1: all the way), and its revision.
    DBusMenuLayout layout(int parentId, int depth);

  public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                snipvault::dbus::DBusMenuLayout& layout);
    Q_SCRIPTABLE snipvault::dbus::DBusMenuItemPropertiesList
    GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    // An id or a property the item does not have is answered with the menu's own errors
    // (UnknownId, UnknownProperty), at once.
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data,
                            uint timestamp);
    Q_SCRIPTABLE bool AboutToShow(int id);

  signals:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);

  private:
    struct Node {
        const MenuEntry* entry;
        int parent;
    };
    // Reads the entries again; a change of any item is a new revision, told to the hosts.
    bool refresh();
    void number(const std::vector<MenuEntry>& entries, int parent);
    DBusMenuLayout build(int id, int depth) const;
    QVariantMap propertiesOf(int id) const;

    std::function<std::vector<MenuEntry>()> m_entries;
    std::function<void()> m_opens;
    std::vector<MenuEntry> m_current;
    std::vector<Node> m_nodes; // by id - 1
    QList<QVariantMap> m_shape;
    uint m_revision = 1;
};

QDBusArgument& operator<<(QDBusArgument& a, const DBusMenuLayout& l);
const QDBusArgument& operator>>(const QDBusArgument& a, DBusMenuLayout& l);
QDBusArgument& operator<<(QDBusArgument& a, const DBusMenuItemProperties& p);
const QDBusArgument& operator>>(const QDBusArgument& a, DBusMenuItemProperties& p);

} // namespace snipvault::dbus

Q_DECLARE_METATYPE(snipvault::dbus::DBusMenuLayout)
Q_DECLARE_METATYPE(snipvault::dbus::DBusMenuItemProperties)
Q_DECLARE_METATYPE(snipvault::dbus::DBusMenuShortcut)
