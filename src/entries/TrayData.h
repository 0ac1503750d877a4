#pragma once

#include "platform/Types.h"

#include <string>

namespace snipvault {

// The one record that describes sv's icon for every call to the tray: filled when sv is
// activated, its picture changed by the watcher, passed unchanged to remove the icon.
struct TrayData {
    int id = 0;
    Picture icon = Picture::None;
    std::u16string tip;
};

// sv's icon: id 1, the product name as its tip, showing the given picture.
TrayData svTrayData(Picture icon);

} // namespace snipvault
