#pragma once

#include "platform/Hotkeys.h"

#include <QObject>
#include <QString>

#include <functional>

namespace snipvault::qt {

// What the hotkeys bound through a desktop service (KGlobalAccel, the GlobalShortcuts portal)
// share: the names the desktop shows for the program's keys, and presses handed to the program
// as WM_HOTKEY from the event loop.
class DesktopHotkeys : public QObject, public Hotkeys, public WindowProcHook {
  public:
    explicit DesktopHotkeys(std::function<std::uintptr_t()> mainWindow);

    std::uintptr_t install(MessageHandler& handler) override;
    void restore(std::uintptr_t oldProc) override;
    std::intptr_t callOld(std::uintptr_t oldProc, const WindowMessage& m) override;

    static constexpr std::uintptr_t kOwnProc = 1;

    // A stable name for the key of that id: "text-1".."text-10", "recent-1".."recent-8".
    static QString actionName(int id);
    // The id a name stands for; -1 for none of ours.
    static int idOf(const QString& name);
    // What the desktop's settings list for it, e.g. "Copy saved text 1".
    static QString description(int id);
    // Windows modifiers and virtual key as Qt key codes (Ctrl+Shift+K); 0 for a key we lack.
    static int qtKey(unsigned modifiers, unsigned vk);
    // The same as the shortcuts notation of the portal, e.g. "CTRL+SHIFT+k", "CTRL+SHIFT+F1".
    static QString trigger(unsigned modifiers, unsigned vk);

  protected:
    void deliver(int id);

  private:
    MessageHandler* m_handler = nullptr;
    std::function<std::uintptr_t()> m_mainWindow;
};

} // namespace snipvault::qt
