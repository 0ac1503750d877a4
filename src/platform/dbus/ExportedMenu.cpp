#include "platform/dbus/ExportedMenu.h"

#include <QDBusMetaType>

namespace snipvault::dbus {

QDBusArgument& operator<<(QDBusArgument& a, const DBusMenuLayout& l) {
    a.beginStructure();
    a << l.id << l.properties;
    // The element type is named so that an item without children still yields an array with a
    // signature. Children travel as variants because a D-Bus signature cannot describe a type that
    // contains itself.
    a.beginArray(qMetaTypeId<QDBusVariant>());
    for (const QDBusVariant& child : l.children)
        a << child;
    a.endArray();
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, DBusMenuLayout& l) {
    a.beginStructure();
    a >> l.id >> l.properties;
    l.children.clear();
    a.beginArray();
    while (!a.atEnd()) {
        QDBusVariant child;
        a >> child;
        l.children.append(child);
    }
    a.endArray();
    a.endStructure();
    return a;
}

QDBusArgument& operator<<(QDBusArgument& a, const DBusMenuItemProperties& p) {
    a.beginStructure();
    a << p.id << p.properties;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, DBusMenuItemProperties& p) {
    a.beginStructure();
    a >> p.id >> p.properties;
    a.endStructure();
    return a;
}

ExportedMenu::ExportedMenu(std::function<std::vector<MenuEntry>()> entries,
                           std::function<void()> opens)
    : m_entries(std::move(entries)), m_opens(std::move(opens)) {
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuShortcut>();
    refresh();
}

ExportedMenu::~ExportedMenu() = default;

bool ExportedMenu::refresh() {
    m_current = m_entries ? m_entries() : std::vector<MenuEntry>{};
    m_nodes.clear();
    number(m_current, 0);
    QList<QVariantMap> shape;
    for (int id = 1; id <= static_cast<int>(m_nodes.size()); ++id) {
        QVariantMap p = propertiesOf(id);
        // The parent is added for the comparison alone, so an entry that moves to another submenu
        // counts as a change even if its properties stay the same. The chosen callbacks are not
        // compared: a new one takes effect without a new revision.
        p.insert(QStringLiteral("parent"), m_nodes[id - 1].parent);
        shape.append(p);
    }
    if (shape == m_shape) return false;
    m_shape = shape;
    ++m_revision;
    return true;
}

void ExportedMenu::number(const std::vector<MenuEntry>& entries, int parent) {
    for (const MenuEntry& e : entries) {
        m_nodes.push_back({&e, parent});
        // The size just after the push is this entry's own id, which its children get as parent.
        // Entries A with children B and C, then D, become 1, 2, 3 and 4 with parents 0, 1, 1 and
        // 0.
        number(e.children, static_cast<int>(m_nodes.size()));
    }
}

QVariantMap ExportedMenu::propertiesOf(int id) const {
    QVariantMap p;
    if (id < 1 || id > static_cast<int>(m_nodes.size())) {
        if (id == 0) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return p;
    }
    const MenuEntry& e = *m_nodes[id - 1].entry;
    if (e.separator) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        p.insert(QStringLiteral("label"), e.label);
        if (e.check >= 0) {
            p.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            p.insert(QStringLiteral("toggle-state"), e.check);
        }
        if (!e.children.empty())
            p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        if (!e.shortcut.isEmpty()) {
            QStringList press = e.shortcut.split(QLatin1Char('+'));
            for (QString& part : press)
                if (part == QLatin1String("Ctrl")) part = QStringLiteral("Control");
            p.insert(QStringLiteral("shortcut"), QVariant::fromValue(DBusMenuShortcut{press}));
        }
    }
    p.insert(QStringLiteral("enabled"), e.enabled);
    p.insert(QStringLiteral("visible"), e.visible);
    return p;
}

DBusMenuLayout ExportedMenu::build(int id, int depth) const {
    DBusMenuLayout l;
    l.id = id;
    l.properties = propertiesOf(id);
    // A depth of -1 only moves further from 0, so the descent ends at items without children;
    // depth 1 gives the direct children alone. An id beyond the numbering yields empty properties
    // and no children.
    if (depth == 0) return l;
    for (int child = 1; child <= static_cast<int>(m_nodes.size()); ++child) {
        if (m_nodes[child - 1].parent != id) continue;
        l.children.append(QDBusVariant(QVariant::fromValue(build(child, depth - 1))));
    }
    return l;
}

DBusMenuLayout ExportedMenu::layout(int parentId, int depth) {
    return build(parentId, depth);
}

uint ExportedMenu::GetLayout(int parentId, int recursionDepth, const QStringList&,
                             DBusMenuLayout& layout) {
    refresh();
    layout = build(parentId, recursionDepth);
    return m_revision;
}

DBusMenuItemPropertiesList ExportedMenu::GetGroupProperties(const QList<int>& ids,
                                                            const QStringList& propertyNames) {
    DBusMenuItemPropertiesList list;
    QList<int> wanted = ids;
    if (wanted.isEmpty())
        for (int id = 0; id <= static_cast<int>(m_nodes.size()); ++id)
            wanted.append(id);
    for (int id : wanted) {
        QVariantMap p = propertiesOf(id);
        if (!propertyNames.isEmpty())
            for (const QString& key : p.keys())
                if (!propertyNames.contains(key)) p.remove(key);
        list.append({id, p});
    }
    return list;
}

QDBusVariant ExportedMenu::GetProperty(int id, const QString& name) {
    const QVariantMap p = propertiesOf(id);
    const bool known = id >= 0 && id <= static_cast<int>(m_nodes.size());
    if (known && p.contains(name)) return QDBusVariant(p.value(name));
    // An empty variant cannot be sent: the caller would wait for an answer that never comes.
    if (calledFromDBus())
        sendErrorReply(known ? QStringLiteral("com.canonical.dbusmenu.UnknownProperty")
                             : QStringLiteral("com.canonical.dbusmenu.UnknownId"),
                       known ? QStringLiteral("no property %1 on item %2").arg(name).arg(id)
                             : QStringLiteral("no item %1").arg(id));
    return QDBusVariant(QString());
}

void ExportedMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (eventId != QLatin1String("clicked") || id < 1 || id > static_cast<int>(m_nodes.size()))
        return;
    // Copied out, as a refresh before the queued call runs destroys the entry it belongs to.
    std::function<void()> chosen = m_nodes[id - 1].entry->chosen;
    // The host has its answer before the program acts on the choice (which may open a window).
    if (chosen) QMetaObject::invokeMethod(this, chosen, Qt::QueuedConnection);
}

// The root's opening is the one the program prepares for; a submenu shows what the root had.
bool ExportedMenu::AboutToShow(int id) {
    if (id != 0) return false;
    // Runs before the refresh so that whatever the program prepares is in the entries read next.
    if (m_opens) m_opens();
    const bool changed = refresh();
    if (changed) emit LayoutUpdated(m_revision, 0);
    return changed;
}

} // namespace snipvault::dbus
