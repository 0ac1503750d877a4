#pragma once

#include "platform/Hotkeys.h"

#include <QObject>
#include <QString>

namespace snipvault::dbus {

// What the hotkeys bound through a desktop service (KGlobalAccel, the GlobalShortcuts portal)
// share: the names the desktop shows for the program's keys, and presses handed to the program
// from the event loop.
class DesktopHotkeys : public QObject, public Hotkeys {
  public:
    void listen(Pressed pressed) override;
    void stopListening() override;

    // A stable name for the key of that id: "text-1".."text-10", "recent-1".."recent-8".
    static QString actionName(int id);
    // The id a name stands for; -1 for none of ours.
    static int idOf(const QString& name);
    // What the desktop's settings list for it, e.g. "Copy saved text 1".
    static QString description(int id);
    // Ctrl+Shift+key as a Qt key code.
    static int qtKey(HotkeyKey key);
    // The same without Shift: Ctrl and the key.
    static int qtKeyWithoutShift(HotkeyKey key);
    // The same in the shortcuts notation of the portal, e.g. "CTRL+SHIFT+k", "CTRL+SHIFT+F1".
    static QString trigger(HotkeyKey key);

  protected:
    void deliver(int id);

  private:
    Pressed m_pressed;
};

} // namespace snipvault::dbus
