/*
 * Builds the icon record, in which only the picture varies.
 */
#include "entries/TrayData.h"

namespace snipvault {

TrayData svTrayData(Picture icon) {
    return TrayData{1, icon, u"Snipvault"};
}

} // namespace snipvault
