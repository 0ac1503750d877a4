#pragma once

#include <string>

namespace snipvault {

// The desktop's list of programs started at login, as far as this program's own entry goes: an
// entry that starts this very program with "--folder FOLDER", so that it opens the store it
// had. Folder names may be relative ("" too): they are taken from the current directory.
class LoginStart {
  public:
    virtual ~LoginStart() = default;
    // Whether an entry exists that starts this very program, whatever folder it names.
    virtual bool enabled() = 0;
    // Whether that entry starts it in this folder.
    virtual bool startsIn(const std::string& folder) = 0;
    // Why no entry can start exactly this program in this folder on this desktop (a path the
    // desktop's launchers would read otherwise); "" when one can.
    virtual std::u16string refusal(const std::string& folder) = 0;
    // Writes the entry; false when that failed or was refused (the entry is then as it was).
    [[nodiscard]] virtual bool write(const std::string& folder) = 0;
    // Removes the entry; false when that failed (the entry is then as it was).
    [[nodiscard]] virtual bool remove() = 0;
};

} // namespace snipvault
