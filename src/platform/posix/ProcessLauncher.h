#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

namespace snipvault::posix {

// Starts programs without a shell and without waiting; finished children are reaped by reap().
class ProcessLauncher : public Launcher {
  public:
    // "explorer.exe <address>" opens the address with the desktop's handler (xdg-open), the
    // address passed whole as one argument; any other command line is split at blanks, with
    // double quotes grouping. False when the program could not be started.
    bool launch(const std::u16string& commandLine);
    bool Shell(const std::u16string& commandLine, int) override { return launch(commandLine); }
    // Collects every child that has ended (call on SIGCHLD).
    static void reap();

    static std::vector<std::string> arguments(const std::string& commandLine);

  private:
    static bool spawn(const std::vector<std::string>& argv);
};

} // namespace snipvault::posix
