#pragma once

#include "platform/dbus/DesktopHotkeys.h"

#include <QStringList>

#include <functional>
#include <map>

namespace snipvault::dbus {

// The program's keys as global shortcuts of KDE's KGlobalAccel service, over D-Bus: one action
// per hotkey id under the component "snipvault". A key that another component holds is refused
// and nothing of it stays registered; every key left is given back when the object goes. A
// Ctrl+Shift+digit key is registered with its shifted symbol as well, the form KWin reports.
class KGlobalAccelHotkeys : public DesktopHotkeys {
    Q_OBJECT
  public:
    // shiftedSymbol gives the Qt key code of what a digit key types with Shift on this keyboard,
    // 0 when unknown or not a digit.
    explicit KGlobalAccelHotkeys(std::function<int(HotkeyKey)> shiftedSymbol);
    ~KGlobalAccelHotkeys() override;

    // Whether the service runs on the session bus now.
    static bool available();

    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

  private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

  private:
    QStringList actionId(int id) const;
    QList<int> keysFor(HotkeyKey key) const;
    bool connectPresses();
    void forget(int id);

    std::map<int, int> m_keys; // hotkey id to the Qt key held for it
    bool m_listening = false;
    std::function<int(HotkeyKey)> m_shifted;
};

} // namespace snipvault::dbus
