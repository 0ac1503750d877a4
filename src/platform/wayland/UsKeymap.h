#pragma once

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

namespace snipvault::wayland {

// Gives a virtual keyboard a whole US keymap, not the user's: a key is where we press it whatever
// layout the user types with. Whole, because on a seat that has no other keyboard it is every
// window's keymap, and XWayland's. False when it could not be handed over.
inline bool giveUsKeymap(zwp_virtual_keyboard_v1* keyboard) {
    static constexpr char kKeymap[] = R"keymap(xkb_keymap {
xkb_keycodes { include "evdev+aliases(qwerty)" };
xkb_types { include "complete" };
xkb_compatibility { include "complete" };
xkb_symbols { include "pc+us+inet(evdev)" };
};
)keymap";
    const int fd = ::memfd_create("snipvault-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, kKeymap, sizeof kKeymap) == static_cast<ssize_t>(sizeof kKeymap);
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       sizeof kKeymap);
    ::close(fd);
    return written;
}

} // namespace snipvault::wayland
