#pragma once

#include "platform/Hotkeys.h"
#include "platform/linux/KeyCommand.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace snipvault::session {

// The keys on GNOME without the GlobalShortcuts portal: each bound key is also a custom
// shortcut of GNOME's, an entry of our own that runs the command line handing the key to the
// running program. Entries are written only once enabled (the user agreed), kept in step with
// the keys, and removed when the key goes and when the object goes; entries of other programs
// are never touched. The X11 grabs underneath still serve while one of our windows has focus.
class GnomeShortcuts : public Hotkeys {
  public:
    // Runs gsettings with these arguments (no shell); what it printed, or nothing when it
    // failed.
    using Run = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

    GnomeShortcuts(Hotkeys& keys, Run run, std::string program, Environment env);
    ~GnomeShortcuts() override;
    GnomeShortcuts(const GnomeShortcuts&) = delete;
    GnomeShortcuts& operator=(const GnomeShortcuts&) = delete;

    // Whether the custom shortcut list can be read.
    static bool available(const Run& run);

    void listen(Pressed pressed) override { m_keys.listen(std::move(pressed)); }
    void stopListening() override { m_keys.stopListening(); }
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

    // Takes out every entry of ours that a program which did not end properly left.
    void removeLeftovers();
    // From now on the keys are written; those bound already are written now.
    void enable();
    // "Ctrl+Shift+K, F1 and F2", the keys bound now, for telling the user what is added.
    std::string keyList() const;

    // What an entry's command line and name are.
    static std::string entryName(int id);

  private:
    bool write(int id, HotkeyKey key);
    void erase(const std::string& path);
    // The list as others left it, with our entries now written; false when it could not be
    // read or written.
    bool syncList();

    Hotkeys& m_keys;
    Run m_run;
    std::string m_program;
    Environment m_env;
    bool m_enabled = false;
    std::map<int, HotkeyKey> m_bound;     // every key bound, written or not
    std::map<int, std::string> m_written; // hotkey id to the path of its entry
};

} // namespace snipvault::session
