#pragma once

#include "platform/Hotkeys.h"
#include "platform/linux/KeyCommand.h"
#include "platform/linux/SwayIpc.h"

#include <map>
#include <set>
#include <string>

namespace snipvault::session {

// The keys on sway (and compositors that speak its IPC): each bound key is also bound in the
// compositor, for as long as the key is ours, to the command line that hands it to the running
// program, so it works whichever window has focus. Nothing goes into the user's config; what
// is left bound when the object goes is unbound then. A key the user's config binds stays the
// user's: it is neither bound nor unbound, and the user is told once. The X11 grabs underneath
// still serve while one of our windows has focus.
class SwayBindings : public Hotkeys {
  public:
    SwayBindings(Hotkeys& keys, SwayIpc ipc, std::string program, Environment env);
    ~SwayBindings() override;
    SwayBindings(const SwayBindings&) = delete;
    SwayBindings& operator=(const SwayBindings&) = delete;

    void listen(Pressed pressed) override { m_keys.listen(std::move(pressed)); }
    void stopListening() override { m_keys.stopListening(); }
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;
    // sway loaded its config again, which dropped every binding made at run time: the keys
    // are bound again, by the config sway now reports.
    void reloaded();

    // "ctrl+shift+k" for sway's bindsym; nothing for a key outside the table.
    static std::optional<std::string> combination(HotkeyKey key);
    // The text sway keeps as exactly this line: sway takes the quotes off each word of a
    // bindsym command before it stores it, so runs without '"' go in double quotes and each '"'
    // in single ones.
    static std::string keptAsIs(const std::string& line);
    // The bindsym command for the key, or nothing when the line cannot be made safe.
    static std::optional<std::string> bindCommand(HotkeyKey key, const std::string& program,
                                                  const Environment& env);

  private:
    void readUserKeys();
    bool userKey(const std::string& combo) const;
    void bindInSway(int id, HotkeyKey key);
    void tellLeftToUser(HotkeyKey key);

    Hotkeys& m_keys;
    SwayIpc m_ipc;
    std::string m_program;
    Environment m_env;
    std::map<int, HotkeyKey> m_wanted;  // every key the program holds, by hotkey id
    std::map<int, std::string> m_bound; // hotkey id to the combination bound in sway
    std::set<std::string> m_userKeys;   // what the user's config binds
    std::set<std::string> m_told;       // keys the user heard were left to the config
};

} // namespace snipvault::session
