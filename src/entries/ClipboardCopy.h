#pragma once

#include <functional>
#include <string>

namespace snipvault {

class Clipboard;

// Puts a text on the clipboard as the copy buttons and hotkeys do: clear, set, then `confirm`
// (the buttons' watcher tick). A failing step, the clipboard being held open elsewhere, starts
// the whole sequence once more; a second failure is given up. True when every step succeeded.
bool copyWithRetry(Clipboard& clipboard, const std::u16string& text,
                   const std::function<bool()>& confirm = {});

} // namespace snipvault
