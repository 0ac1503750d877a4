#pragma once

#include "platform/LoginStart.h"

namespace snipvault::win32 {

// Start at login through the value "Snipvault" of the user's Run key (HKEY_CURRENT_USER,
// Software\Microsoft\Windows\CurrentVersion\Run), holding this program's quoted full path.
class Win32RunEntry : public LoginStart {
  public:
    bool enabled() override;
    bool setEnabled(bool on) override;
};

} // namespace snipvault::win32
