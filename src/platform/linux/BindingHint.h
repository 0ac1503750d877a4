#pragma once

#include "platform/Hotkeys.h"

#include <map>
#include <string>

namespace snipvault {
class SettingsBackend;
}

namespace snipvault::session {

// The keys on a desktop that passes global keys to no program of ours (sway, older GNOME): X11
// grabs still serve while one of our windows has focus, and the user binds the keys in the
// desktop to "snipvault --hotkey KEY". Remembers which keys the program registered, so the
// hint can name each line to add.
class BindingHotkeys : public Hotkeys {
  public:
    // Whose notation the hint uses.
    enum class Desktop { Sway, Gnome, Other };

    explicit BindingHotkeys(Hotkeys& keys) : m_keys(keys) {}

    void listen(Pressed pressed) override { m_keys.listen(std::move(pressed)); }
    void stopListening() override { m_keys.stopListening(); }
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

    // The hint's text: what to bind, one line a key, in the notation of the desktop at hand.
    std::string hint(const std::string& program, Desktop desktop) const;
    // Shows and prints the hint the first time only; the settings remember it.
    void tellOnce(SettingsBackend& settings, const std::string& program, Desktop desktop);

  private:
    Hotkeys& m_keys;
    std::map<int, std::string> m_names; // hotkey id to its key, "K" or "F1"
};

} // namespace snipvault::session
