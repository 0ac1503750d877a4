#pragma once

#include <windows.h>

namespace snipvault {
class TextBox;
}

namespace snipvault::win32 {

// Subclasses an EDIT of a text box: a double-click is posted to the form as kMsgDblClick, and
// a box whose typed characters the program decides about (typedOnly) passes each WM_CHAR
// through the box's KeyPress and refuses every edit that does not come through a typed
// character (paste, cut, clear, undo, Delete, its context menu).
void hookEdit(HWND edit, TextBox& box);

} // namespace snipvault::win32
