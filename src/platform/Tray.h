#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace snipvault {

// What the user did with the mouse on the icon. A right button press and a right double-click
// are not reported: only the release opens the menu.
enum class TrayClick : std::uint8_t { LeftDown, LeftUp, LeftDouble, RightUp };

// The notification area and the program's one icon in it.
class Tray {
  public:
    virtual ~Tray() = default;
    // Shows the icon with its picture and tip. An icon with that id that is already shown is
    // kept as it is and the call refused; while the notification area is not there (yet) it is
    // refused too. False when refused.
    [[nodiscard]] virtual bool show(int id, Picture picture, const std::u16string& tip) = 0;
    // The shown icon takes the picture and tip; nothing happens when it is not shown.
    virtual void change(int id, Picture picture, const std::u16string& tip) = 0;
    // Takes the icon away; nothing happens when it is not shown.
    virtual void remove(int id) = 0;
    // Whether the desktop has a notification area at all.
    virtual bool available() = 0;
    // A message balloon from the icon; never modal.
    virtual void showMessage(const std::u16string& title, const std::u16string& text) = 0;
    // Mouse actions on the icon, called from the message loop once set.
    virtual void onClick(std::function<void(TrayClick click)> clicked) = 0;
    // The notification area's host ended (a panel or shell restart) or one is there again: the
    // front end calls changed from its message loop, with false when the host ended and with
    // true when a new one is there, after an end it saw or not. The icon went with the old
    // host; a show puts it back once one is there. A front end that cannot tell never calls it.
    virtual void watchHost(std::function<void(bool there)> changed) { (void)changed; }
};

} // namespace snipvault
