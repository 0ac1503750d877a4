#pragma once

#include <string>
#include <vector>

namespace snipvault {

// What the user asked for on the command line. Parsed before anything else starts, so --help
// and --version answer without a display.
struct Invocation {
    enum class Action { Run, Help, Version, Show, Quit, Hotkey, Error };
    Action action = Action::Run;
    // For Hotkey: "A".."Z", "0".."9" or "F1".."F8".
    std::string key;
    // For Error: one line, for standard error.
    std::string error;
    // --folder DIR: the folder to start in, as if the program had been started there ("": the
    // current one). The login entry names the folder of the store in use this way.
    std::string folder;
};

// args: the arguments after the program's name.
Invocation parseCommandLine(const std::vector<std::string>& args);

// The text of --help, ending in a line break.
std::string helpText();
// "Snipvault 3.0.19".
std::string versionText();

// The request a running instance receives for an invocation ("show", "quit", "hotkey K"), and
// the other way round; a request is one line of at most kMaxRequest bytes.
inline constexpr std::size_t kMaxRequest = 64;
std::string requestFor(const Invocation& invocation);

} // namespace snipvault
