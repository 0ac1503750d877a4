#pragma once

#include "platform/Hotkeys.h"

#include <array>
#include <cstdint>

namespace snipvault::x11 {

// The symbol each digit key types with Shift, read once from the X keyboard map (XWayland
// mirrors the compositor's). KWin 5.27 takes the Shift of Ctrl+Shift+7 as used up by the symbol
// and reports Ctrl+& (on a US layout), so a digit key is registered in that form too.
class ShiftedDigits {
  public:
    // Reads the map of the X server DISPLAY names; knows nothing when there is none.
    ShiftedDigits();

    // The Qt key code of what a digit key types with Shift; 0 when unknown or not a digit.
    int qtKeyFor(HotkeyKey key) const;

    // The Qt key code of a keysym that stands for a character (Qt names letters by their
    // capitals); 0 for any other keysym.
    static int qtKeyOfKeysym(std::uint32_t keysym);

  private:
    std::array<int, 10> m_keys{};
};

} // namespace snipvault::x11
