#pragma once

#include "platform/Keystrokes.h"

namespace snipvault {

// Keys typed for the user with SendInput, as scan codes of the focused window's keyboard layout,
// so Ctrl+V is the layout's V key whatever its letters. The focused window is the foreground
// window; it is ours when this process made it.
class Win32Keystrokes : public Keystrokes {
  public:
    std::string way() const override { return "SendInput"; }
    std::optional<FocusedWindow> focused() override;
    Sent send(PasteKeys keys, const FocusedWindow& to) override;
};

} // namespace snipvault
