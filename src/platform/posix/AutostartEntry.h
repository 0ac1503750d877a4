#pragma once

#include "platform/LoginStart.h"

#include <optional>
#include <string>
#include <vector>

namespace snipvault::posix {

// Start at login through the desktop's autostart folder: a desktop entry
// $XDG_CONFIG_HOME/autostart/snipvault.desktop whose Exec starts this very program with
// "--folder FOLDER". The folder travels on the command line rather than in Path=, which the
// launchers read in ways of their own.
class AutostartEntry : public LoginStart {
  public:
    // program: the full path of the program the entry starts (by default this process's own).
    explicit AutostartEntry(std::string program = ownProgram());

    bool enabled() override;
    bool startsIn(const std::string& folder) override;
    std::u16string refusal(const std::string& folder) override;
    bool write(const std::string& folder) override;
    bool remove() override;

    static std::string entryPath();
    static std::string ownProgram();
    // The folder as a full path without a trailing slash; a relative one is taken from the
    // current directory. "" when the current directory cannot be told.
    static std::string fullFolder(const std::string& folder);
    // The Exec value that starts program with these arguments, quoted and escaped as desktop
    // entries require.
    static std::string execLine(const std::vector<std::string>& args);
    // The arguments an Exec value stands for, read by the desktop entry rules; nullopt when it
    // breaks them or holds a field code other than "%%".
    static std::optional<std::vector<std::string>> execArguments(const std::string& value);
    // Why these arguments cannot be written so that GLib's launcher and systemd's autostart
    // generator both run exactly them; "" when they can.
    static std::u16string unsafeReason(const std::string& program, const std::string& folder);

  private:
    // The arguments of the entry's Exec, when the entry exists and is not switched off.
    std::optional<std::vector<std::string>> entryArguments();

    std::string m_program;
};

} // namespace snipvault::posix
