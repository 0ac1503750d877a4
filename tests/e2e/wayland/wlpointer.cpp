// Gives a headless wlroots seat a pointer (a virtual one), so the compositor's own pointer
// commands (swaymsg seat - cursor ...) reach the surfaces under it. Prints "ready" once the
// pointer exists and holds it until killed.

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

struct State {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
    auto* s = static_cast<State*>(data);
    if (!std::strcmp(iface, wl_seat_interface.name) && !s->seat)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    if (!std::strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name))
        s->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlpointer: no Wayland display\n");
        return 1;
    }
    State s;
    const wl_registry_listener listener{global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &s);
    wl_display_roundtrip(display);
    if (!s.manager) {
        std::fprintf(stderr, "wlpointer: no virtual pointer manager\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.manager, s.seat);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
