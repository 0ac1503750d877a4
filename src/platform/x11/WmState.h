#pragma once

#include <cstdint>

namespace snipvault::x11 {

// Asks the window manager to keep a mapped window above others or not (_NET_WM_STATE_ABOVE),
// through Qt's own X connection so the request follows Qt's map request in order.
void setKeepAbove(std::uintptr_t window, bool above);
// Asks the window manager to make a mapped window the active one, as a direct wish of the user
// (_NET_ACTIVE_WINDOW from a pager or the like), so its rules against windows that take the
// focus on their own do not hold it back.
void requestActivation(std::uintptr_t window);

} // namespace snipvault::x11
