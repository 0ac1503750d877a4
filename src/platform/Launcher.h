#pragma once

#include <string>

namespace snipvault {

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Starts the command line as a new process without waiting. On Linux the command line
    // "explorer.exe <address>" opens the address with the desktop's handler, without a shell.
    // False when it could not be started.
    [[nodiscard]] virtual bool Shell(const std::u16string& commandLine, int windowStyle) = 0;
};

} // namespace snipvault
