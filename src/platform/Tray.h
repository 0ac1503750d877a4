#pragma once

#include "platform/Types.h"

#include <string>

namespace snipvault {

inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;

// The notification area. Mouse actions on the icon come back to the main form as MouseMove with
// x = message number (513, 514, 517) times the screen's twips per pixel, as the shell delivers
// them.
class Tray {
  public:
    virtual ~Tray() = default;
    // Shell_NotifyIconA: an add for an icon that is already shown is refused and changes
    // nothing. The result is never looked at.
    virtual bool Shell_NotifyIcon(std::uint32_t message, const TrayData& data) = 0;
    // Whether the desktop has a notification area at all.
    virtual bool available() = 0;
    // A message balloon from the icon; never modal.
    virtual void showMessage(const std::u16string& title, const std::u16string& text) = 0;
};

} // namespace snipvault
