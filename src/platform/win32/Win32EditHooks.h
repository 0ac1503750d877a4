#pragma once

#include <windows.h>

namespace snipvault {
class TextBox;
}

namespace snipvault::win32 {

// Subclasses an EDIT of a text box: once the EDIT has handled a double-click, the form hears
// it at once as kMsgDblClick; a typed-only box passes each WM_CHAR through the box's KeyPress
// and inserts what it leaves; every other edit is offered to TextBox::accepts first.
void hookEdit(HWND edit, TextBox& box);

} // namespace snipvault::win32
