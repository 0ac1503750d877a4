#pragma once

#include "platform/Hotkeys.h"

#include <map>
#include <string>

namespace snipvault {
class SettingsBackend;
}

namespace snipvault::qt {

// The keys on a desktop that passes global keys to no program of ours (sway, older GNOME): X11
// grabs still serve while one of our windows has focus, and the user binds the keys in the
// desktop to "snipvault --hotkey KEY". Remembers which keys the program registered, so the
// hint can name each line to add.
class BindingHotkeys : public Hotkeys, public WindowProcHook {
  public:
    // Whose notation the hint uses.
    enum class Desktop { Sway, Gnome, Other };

    BindingHotkeys(Hotkeys& keys, WindowProcHook& hook) : m_keys(keys), m_hook(hook) {}

    bool RegisterHotKey(int id, unsigned modifiers, unsigned vk) override;
    bool UnregisterHotKey(int id) override;
    std::uintptr_t install(MessageHandler& handler) override { return m_hook.install(handler); }
    void restore(std::uintptr_t oldProc) override { m_hook.restore(oldProc); }
    std::intptr_t callOld(std::uintptr_t oldProc, const WindowMessage& m) override {
        return m_hook.callOld(oldProc, m);
    }

    // The hint's text: what to bind, one line a key, in the notation of the desktop at hand.
    std::string hint(const std::string& program, Desktop desktop) const;
    // Shows and prints the hint the first time only; the settings remember it.
    void tellOnce(SettingsBackend& settings, const std::string& program, Desktop desktop);

  private:
    Hotkeys& m_keys;
    WindowProcHook& m_hook;
    std::map<int, std::string> m_names; // hotkey id to its key, "K" or "F1"
};

} // namespace snipvault::qt
