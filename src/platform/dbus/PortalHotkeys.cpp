/*
 * Binds the program's keys through portal sessions, whose answers arrive later as signals. bind
 * only records a wanted trigger and schedules one bindSession, which asks for a session;
 * onSessionCreated then sends the keys and onBound reports a shortfall. m_wanted is what the
 * program holds now, m_bound the snapshot a session was requested for, and a wanted key missing
 * from m_bound leads to a new session. m_creating keeps a second session from being requested
 * while one is on its way. Presses reach deliver only when they come from the current session and
 * their id is still wanted.
 */
#include "platform/dbus/PortalHotkeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>

#include <cstdio>

namespace {

// One entry of the portal's shortcut list, a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

} // namespace

// This macro has to stand at global scope, so the type is declared outside snipvault::dbus and the
// unnamed namespace is closed around the macro.
Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcuts)

namespace {

QDBusArgument& operator<<(QDBusArgument& a, const PortalShortcut& s) {
    a.beginStructure();
    a << s.id << s.properties;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, PortalShortcut& s) {
    a.beginStructure();
    a >> s.id >> s.properties;
    a.endStructure();
    return a;
}

} // namespace

namespace snipvault::dbus {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// Starting the portal may take a moment; a portal that hangs must not hold up the start long.
constexpr int kProbeTimeoutMs = 2500;
constexpr int kCallTimeoutMs = 3000;

QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

// A session handle may arrive as an object path or as a plain string; both become text here so
// that onActivated can compare them.
QString text(const QVariant& v) {
    if (v.canConvert<QDBusObjectPath>() && v.userType() == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}

} // namespace

PortalHotkeys::PortalHotkeys() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    bus().connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
}

PortalHotkeys::~PortalHotkeys() {
    closeSession();
}

bool PortalHotkeys::available() {
    QDBusMessage m = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m.setArguments({kInterface, QStringLiteral("version")});
    // Reading a property is the probe: a reply comes only if the portal has this interface, and an
    // error or timeout counts as no.
    const QDBusMessage r = bus().call(m, QDBus::Block, kProbeTimeoutMs);
    return r.type() == QDBusMessage::ReplyMessage;
}

bool PortalHotkeys::bind(int id, HotkeyKey key) {
    const QString t = trigger(key);
    if (m_wanted.count(id)) return false;
    for (const auto& [other, wanted] : m_wanted)
        if (wanted == t) return false;
    m_wanted[id] = t;
    auto bound = m_bound.find(id);
    // A key given back and bound again under the same id is still in the open session, so it needs
    // no new binding.
    if (bound == m_bound.end() || bound->second != t) scheduleBind();
    return true;
}

bool PortalHotkeys::unbind(int id) {
    if (!m_wanted.erase(id)) return false;
    // A key given back stays in the session, unheard; the last one closes it.
    if (m_wanted.empty()) closeSession();
    return true;
}

void PortalHotkeys::scheduleBind() {
    if (m_bindScheduled) return;
    m_bindScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_bindScheduled = false;
        bindSession();
    });
}

QString PortalHotkeys::nextToken() {
    return QStringLiteral("snipvault%1").arg(++m_tokens);
}

QString PortalHotkeys::requestPath(const QString& token) const {
    // The portal builds the path from the caller's bus name without its colon and dots: ":1.42"
    // with token snipvault1 gives a path ending in request/1_42/snipvault1.
    QString sender = bus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalHotkeys::bindSession() {
    // While a session is being made nothing is started; onSessionCreated compares the two sets and
    // schedules again if they differ.
    if (m_creating || m_wanted.empty()) return;
    closeSession();
    const QString token = nextToken();
    m_pendingRequest = requestPath(token);
    // Subscribed before the call, since the answer could otherwise be sent before anyone listens.
    bus().connect(kService, m_pendingRequest, kRequest, QStringLiteral("Response"), this,
                  SLOT(onSessionCreated(uint, QVariantMap)));
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                    QStringLiteral("CreateSession"));
    m.setArguments({QVariantMap{{QStringLiteral("handle_token"), token},
                                {QStringLiteral("session_handle_token"), token}}});
    const QDBusMessage r = bus().call(m, QDBus::Block, kCallTimeoutMs);
    if (r.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "snipvault: the shortcuts portal refused a session: %s\n",
                     qPrintable(r.errorMessage()));
        bus().disconnect(kService, m_pendingRequest, kRequest, QStringLiteral("Response"), this,
                         SLOT(onSessionCreated(uint, QVariantMap)));
        return;
    }
    // A blocking call does not run the event loop, so onSessionCreated cannot come in before these
    // two are set.
    m_creating = true;
    m_bound = m_wanted;
}

void PortalHotkeys::onSessionCreated(uint response, const QVariantMap& results) {
    bus().disconnect(kService, m_pendingRequest, kRequest, QStringLiteral("Response"), this,
                     SLOT(onSessionCreated(uint, QVariantMap)));
    m_creating = false;
    if (response != 0) {
        // With the snapshot empty, the next bind finds its key missing and schedules a new
        // attempt.
        m_bound.clear();
        return;
    }
    m_session = text(results.value(QStringLiteral("session_handle")));
    // Keys asked for while the session was being made; or none left at all.
    if (m_wanted.empty() || m_wanted != m_bound) {
        // If keys are left, the scheduled bindSession closes this session and makes one with the
        // current set. If none are left, the session closes now and bindSession, finding nothing
        // wanted, returns early.
        scheduleBind();
        if (m_wanted.empty()) closeSession();
        return;
    }
    PortalShortcuts list;
    for (const auto& [id, t] : m_bound)
        list.push_back({actionName(id),
                        {{QStringLiteral("description"), description(id)},
                         {QStringLiteral("preferred_trigger"), t}}});
    const QString token = nextToken();
    m_pendingRequest = requestPath(token);
    bus().connect(kService, m_pendingRequest, kRequest, QStringLiteral("Response"), this,
                  SLOT(onBound(uint, QVariantMap)));
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                    QStringLiteral("BindShortcuts"));
    m.setArguments({QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(list),
                    QString(), QVariantMap{{QStringLiteral("handle_token"), token}}});
    const QDBusMessage r = bus().call(m, QDBus::Block, kCallTimeoutMs);
    if (r.type() != QDBusMessage::ReplyMessage)
        std::fprintf(stderr, "snipvault: the shortcuts portal refused the keys: %s\n",
                     qPrintable(r.errorMessage()));
}

void PortalHotkeys::onBound(uint response, const QVariantMap& results) {
    bus().disconnect(kService, m_pendingRequest, kRequest, QStringLiteral("Response"), this,
                     SLOT(onBound(uint, QVariantMap)));
    PortalShortcuts given;
    const QVariant v = results.value(QStringLiteral("shortcuts"));
    // The list is nested in a variant map, so QtDBus leaves it as an undecoded argument; without
    // one, given stays empty.
    if (v.canConvert<QDBusArgument>()) v.value<QDBusArgument>() >> given;
    // With 18 keys asked for, 16 granted prints 16 of 18, and a non-zero response prints 0 of 18.
    if (response != 0 || given.size() < static_cast<qsizetype>(m_bound.size()))
        std::fprintf(stderr, "snipvault: the desktop bound %d of %d keys\n",
                     static_cast<int>(response == 0 ? given.size() : 0),
                     static_cast<int>(m_bound.size()));
}

void PortalHotkeys::onActivated(const QDBusMessage& m) {
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> args = m.arguments();
    if (args.size() < 2 || text(args.at(0)) != m_session || m_session.isEmpty()) return;
    const int id = idOf(args.at(1).toString());
    if (id >= 0 && m_wanted.count(id)) deliver(id);
}

void PortalHotkeys::closeSession() {
    // Cleared even when no session is open yet, so a key wanted again while one is being made
    // counts as missing and is bound anew.
    m_bound.clear();
    if (m_session.isEmpty()) return;
    const QDBusMessage m =
        QDBusMessage::createMethodCall(kService, m_session, kSession, QStringLiteral("Close"));
    bus().call(m, QDBus::Block, kCallTimeoutMs);
    m_session.clear();
}

} // namespace snipvault::dbus
