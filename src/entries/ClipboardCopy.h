#pragma once

#include <functional>
#include <string>

namespace snipvault {

class Clipboard;
class TextBox;

// Puts a text on the clipboard as the copy buttons and hotkeys do: set it (the clipboard then
// holds exactly this text, emptied and filled in one go), then `confirm` (the buttons' watcher
// tick). A failing step, the clipboard being held open elsewhere, starts the whole sequence once
// more; a second failure is given up. True when every step succeeded.
//
// The clear and the set are one operation: between two separate ones a clipboard listener (the
// system's clipboard history) takes the clipboard for a moment and the set finds it held, leaving
// the clipboard empty.
bool copyWithRetry(Clipboard& clipboard, const std::u16string& text,
                   const std::function<bool()>& confirm = {});

// What a screen reader hears once a box's text was copied: which entry, and how its text begins
// ("Copied saved text 3: Kind regards, Ann"), short enough not to hold the user up.
std::u16string copiedWords(const TextBox& source);
// Tells it through the box's window, to a reader only: the screen shows the copy already.
void announceCopy(const TextBox& source);

} // namespace snipvault
