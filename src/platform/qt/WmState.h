#pragma once

#include <cstdint>

namespace snipvault::qt {

// Asks the window manager to keep a mapped window above others or not (_NET_WM_STATE_ABOVE),
// through Qt's own X connection so the request follows Qt's map request in order.
void setKeepAbove(std::uintptr_t window, bool above);

} // namespace snipvault::qt
