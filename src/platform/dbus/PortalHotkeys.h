#pragma once

#include "platform/dbus/DesktopHotkeys.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <map>

namespace snipvault::dbus {

// The program's keys bound through the desktop's GlobalShortcuts portal. The portal binds a
// whole set at once, in a session, and the desktop may ask the user to confirm it; so the set
// is bound once from the event loop after a run of changes, and bound again only when a key is
// wanted that the session lacks. Giving back the last key closes the session.
// Registration answers whether the key was taken for binding; the desktop's answer comes later
// and is reported on standard error when it bound fewer keys.
class PortalHotkeys : public DesktopHotkeys {
    Q_OBJECT
  public:
    PortalHotkeys();
    ~PortalHotkeys() override;

    // Whether the portal offers GlobalShortcuts on the session bus (starting it if need be).
    static bool available();

    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

  private slots:
    void onSessionCreated(uint response, const QVariantMap& results);
    void onBound(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& m);

  private:
    void scheduleBind();
    void bindSession();
    void closeSession();
    // Where the portal will answer the request made with this token.
    QString requestPath(const QString& token) const;
    QString nextToken();

    std::map<int, QString> m_wanted; // hotkey id to its trigger
    std::map<int, QString> m_bound;  // what the open session was asked to bind
    QString m_session;
    QString m_pendingRequest;
    bool m_bindScheduled = false;
    bool m_creating = false;
    int m_tokens = 0;
};

} // namespace snipvault::dbus
