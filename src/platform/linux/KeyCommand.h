#pragma once

#include "platform/Hotkeys.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace snipvault::session {

// The command line a desktop runs for one of our keys, "'/usr/bin/snipvault' --hotkey K", and
// the key's name in xkb terms. The program's path and the folders come from outside and the
// desktop may hand the line to a shell, so every word is quoted and anything that no quoting
// keeps inert is refused.

// The xkb keysym name of the key held with Ctrl+Shift: "k", "7", "F1", "semicolon"; nothing for
// a character outside the fixed table.
std::optional<std::string> keysymName(char16_t c);
std::optional<std::string> keysymName(HotkeyKey key);

// The word in single quotes for a POSIX shell (and GLib's command line parser), a quote in it
// written as '"'"'. Nothing for a word with a control character, a backslash or a dollar sign:
// sway reads those itself before the shell sees the line.
std::optional<std::string> shellQuoted(std::string_view word);

// The variables a started command needs to reach the running instance of this store, as
// name and value, in the order given.
using Environment = std::vector<std::pair<std::string, std::string>>;

// "env 'XDG_DATA_HOME=/x' '/path/snipvault' --hotkey 'K' --or-start" (no env without
// variables): a binding left by an instance that crashed starts the program rather than
// swallowing the key. Nothing when a word cannot be quoted safely.
std::optional<std::string> hotkeyCommand(const std::string& program, const Environment& env,
                                         HotkeyKey key);

} // namespace snipvault::session
