#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace snipvault::session {

// What the user's sway configuration binds, from the text sway reports it loaded (GET_CONFIG):
// a key bound there is the user's, and the program leaves it alone.
class SwayConfig {
  public:
    // The "config" string of a GET_CONFIG reply; nothing when the reply holds none.
    static std::optional<std::string> textOf(std::string_view reply);
    // Each combination bindsym binds in the default mode, as combinationKey writes it; `set`
    // variables are put in, a `mode` block's bindings are another mode's and are left out.
    static std::set<std::string> boundCombinations(const std::string& config);
    // "ctrl+shift+k" for "Shift+Control+K": modifiers by one name each and in one order, the
    // key in lower case, as sway matches keysyms whatever their case.
    static std::string combinationKey(const std::string& combination);
};

} // namespace snipvault::session
