// Gives a headless wlroots seat a keyboard that stays, as a real one does (a virtual keyboard
// with a US keymap). Prints "ready" once it exists; then each line on standard input, an evdev
// key code, is pressed and released on it, and "typed" printed. Ends with its input.

#include "platform/wayland/UsKeymap.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct State {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
    auto* s = static_cast<State*>(data);
    if (!std::strcmp(iface, wl_seat_interface.name) && !s->seat)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    if (!std::strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name))
        s->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlkeyboard: no Wayland display\n");
        return 1;
    }
    State s;
    const wl_registry_listener listener{global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &s);
    wl_display_roundtrip(display);
    if (!s.manager || !s.seat) {
        std::fprintf(stderr, "wlkeyboard: no virtual keyboard manager\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(s.manager, s.seat);
    if (!snipvault::wayland::giveUsKeymap(keyboard)) return 1;
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    uint32_t time = 1;
    while (std::fgets(line, sizeof line, stdin)) {
        const auto code = static_cast<uint32_t>(std::strtoul(line, nullptr, 10));
        zwp_virtual_keyboard_v1_key(keyboard, time++, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, time++, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (wl_display_roundtrip(display) < 0) return 1;
        std::printf("typed\n");
        std::fflush(stdout);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    return 0;
}
