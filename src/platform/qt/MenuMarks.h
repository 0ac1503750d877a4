#pragma once

class QStyle;

namespace snipvault::qt {

// The style of the program's menus: an option that is not ticked is drawn as a plain item, with
// no empty box, though a screen reader is told it can be ticked. One for the process, owned by
// the application.
QStyle* menuMarks();

} // namespace snipvault::qt
