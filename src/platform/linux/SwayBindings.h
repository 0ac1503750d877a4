#pragma once

#include "platform/Hotkeys.h"
#include "platform/linux/KeyCommand.h"
#include "platform/linux/SwayIpc.h"

#include <map>
#include <string>

namespace snipvault::session {

// The keys on sway (and compositors that speak its IPC): each bound key is also bound in the
// compositor, for as long as the key is ours, to the command line that hands it to the running
// program, so it works whichever window has focus. Nothing goes into the user's config; what
// is left bound when the object goes is unbound then. The X11 grabs underneath still serve
// while one of our windows has focus.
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
    Hotkeys& m_keys;
    SwayIpc m_ipc;
    std::string m_program;
    Environment m_env;
    std::map<int, std::string> m_bound; // hotkey id to the combination bound in sway
};

} // namespace snipvault::session
