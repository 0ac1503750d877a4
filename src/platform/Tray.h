#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>

namespace snipvault {

inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;

// The notification area. Mouse actions on the icon come back to the form the record names as
// its TrayMessage event with the mouse message's number (513, 514, 517); a restart of the shell
// comes back as the form's TrayRecreated.
class Tray {
  public:
    virtual ~Tray() = default;
    // Shell_NotifyIconW: an add for an icon that is already shown is refused and changes
    // nothing; an add also fails while the shell is not there (yet). False when refused.
    virtual bool Shell_NotifyIcon(std::uint32_t message, const TrayData& data) = 0;
    // Whether the desktop has a notification area at all.
    virtual bool available() = 0;
    // A message balloon from the icon; never modal.
    virtual void showMessage(const std::u16string& title, const std::u16string& text) = 0;
    // The notification area's host ended (a panel restart) or one is there again: the front
    // end calls changed with whether there is one now, from its message loop, and only on a
    // change. The icon went with the host; an add puts it back once one is there. A front end
    // that cannot tell never calls it.
    virtual void watchHost(std::function<void(bool there)> changed) { (void)changed; }
};

} // namespace snipvault
