#pragma once

#include "platform/Hotkeys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipvault::session {

// GNOME's custom shortcuts as GSettings holds them: a list of settings paths under the media
// keys schema, each path holding a name, a command and a binding. Ours are the paths named
// kOurPrefix and the key; any other path belongs to someone else and is kept as it is.
namespace gnome {

inline constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
inline constexpr const char* kListKey = "custom-keybindings";
inline constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
inline constexpr std::string_view kFolder =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
inline constexpr std::string_view kOurPrefix = "snipvault-";

// "/org/…/custom-keybindings/snipvault-K/".
std::string entryPath(HotkeyKey key);
bool isOurs(std::string_view path);
// "<Control><Shift>k", "<Control><Shift>F1"; nothing for a key outside the keysym table.
std::optional<std::string> accelerator(HotkeyKey key);

// A string list in the text form gsettings prints and reads: "['/a/', \"it's\"]" or "@as []".
// Nothing for any other text, or an escape this parser does not know: such a list is not
// rewritten.
std::optional<std::vector<std::string>> parseStrings(std::string_view text);
std::string formatStrings(const std::vector<std::string>& list);
// One string in that form: 'text', with \ and ' escaped.
std::string formatString(std::string_view s);

} // namespace gnome
} // namespace snipvault::session
