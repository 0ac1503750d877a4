#pragma once

namespace snipvault {

// The desktop's list of programs started at login, as far as this program's own entry goes.
class LoginStart {
  public:
    virtual ~LoginStart() = default;
    // Whether an entry exists that starts this very program.
    virtual bool enabled() = 0;
    // Writes or removes the entry; false when that failed (the entry is then as it was).
    virtual bool setEnabled(bool on) = 0;
};

} // namespace snipvault
