#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

namespace snipvault::posix {

// Starts programs without a shell and without waiting; finished children are reaped by reap().
class ProcessLauncher : public Launcher {
  public:
    // The desktop's handler (xdg-open), the address passed whole as one argument.
    bool openAddress(const std::u16string& address) override;
    // Collects every child that has ended (call on SIGCHLD).
    static void reap();

  private:
    static bool spawn(const std::vector<std::string>& argv);
};

} // namespace snipvault::posix
