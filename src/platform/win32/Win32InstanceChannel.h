#pragma once

#include "app/CommandLine.h"

#include <windows.h>

#include <functional>
#include <string>

namespace snipvault::win32 {

// The way another start of the program reaches the running one: WM_COPYDATA to the running
// instance's main window, marked with our own tag, answered within that same message by its
// result. The answer thus reaches the sender and nobody else, and the running instance never
// waits on it; anything else sent that way is refused.
namespace instance_channel {

// The mutex of the running instance, one per user session: the name lives in the session's own
// namespace. The instance holds it from its first moment; its window comes a little later.
inline constexpr wchar_t kInstanceMutex[] = L"Local\\snipvault-ovx-svlt-single-instance";

// Caller side: waits kAnswerMs for the answer and, for "quit", kEndMs for that process to end.
// Unreachable when the mutex is held for kConnectMs without a window to answer.
Reply request(const std::string& line);

// Server side, from the main window's procedure: answers a WM_COPYDATA with `handler`.
// Returns the message's result, which carries the answer.
LRESULT receive(LPARAM lParam, const std::function<std::string(const std::string&)>& handler);

} // namespace instance_channel

// Prints a line for the user on the console the program was started from, if any.
void printLine(bool error, const std::string& utf8);

} // namespace snipvault::win32
