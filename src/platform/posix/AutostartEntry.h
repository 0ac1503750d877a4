#pragma once

#include "platform/LoginStart.h"

#include <string>

namespace snipvault::posix {

// Start at login through the desktop's autostart folder: a desktop entry
// $XDG_CONFIG_HOME/autostart/snipvault.desktop whose Exec starts this very program.
class AutostartEntry : public LoginStart {
  public:
    // program: the full path of the program the entry starts (by default this process's own).
    explicit AutostartEntry(std::string program = ownProgram());

    bool enabled() override;
    bool setEnabled(bool on) override;

    static std::string entryPath();
    static std::string ownProgram();
    // The Exec value for a program path: quoted as desktop entries require.
    static std::string execLine(const std::string& program);

  private:
    std::string m_program;
};

} // namespace snipvault::posix
