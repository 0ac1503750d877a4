#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace snipvault::win32 {

// The way another start of the program reaches the running one: WM_COPYDATA to the running
// instance's main window, one request and one answer, both marked with our own tags; anything
// else sent that way is refused.
namespace instance_channel {

// Caller side: the running instance's answer, or nullopt when none answers. For "quit" it
// returns once that process has ended.
std::optional<std::string> request(const std::string& line);

// Server side, from the main window's procedure: answers a WM_COPYDATA with `handler`.
// Returns the message's result.
LRESULT receive(WPARAM wParam, LPARAM lParam,
                const std::function<std::string(const std::string&)>& handler);

} // namespace instance_channel

// Prints a line for the user on the console the program was started from, if any.
void printLine(bool error, const std::string& utf8);

} // namespace snipvault::win32
