#pragma once

#include <string>

namespace snipvault {

class SvForm;

// The menu caption of a non-empty saved text: its first 10 UTF-16 units, as they are, or 11 when
// the 10th begins a character that the 11th ends, so that no character is cut in half.
std::u16string menuCaption(const std::u16string& text);

// Saved entry `index`'s copy button, menu item and button tooltip after its text changed.
void showSavedEntry(SvForm& sv, int index);

// Every entry that holds a text gets its copy button enabled and, for a saved one, its menu
// caption. An empty entry is left as it is: nothing disables a recent button again.
void showFilledEntries(SvForm& sv);

} // namespace snipvault
