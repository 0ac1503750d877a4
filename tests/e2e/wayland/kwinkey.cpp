// Presses keys and clicks through KWin's fake input, for the Wayland suite:
//   kwinkey CODE...             evdev key codes, pressed in order and released in reverse
//   kwinkey click X Y BUTTON    moves the pointer to X, Y and clicks (evdev 272 left, 273 right)
//   kwinkey hold CODE...        presses them in order, releases the last at once and the others
//                               once a line (or the end) comes on standard input
// KWin lets only clients whose desktop file names the interface use it.

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

org_kde_kwin_fake_input* g_input = nullptr;

void global(void*, wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
    if (!std::strcmp(iface, org_kde_kwin_fake_input_interface.name) && version >= 4)
        g_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

} // namespace

int main(int argc, char** argv) {
    const bool click = argc == 5 && !std::strcmp(argv[1], "click");
    const bool hold = argc > 2 && !std::strcmp(argv[1], "hold");
    std::vector<uint32_t> codes;
    for (int i = click || hold ? 2 : 1; i < argc; ++i)
        codes.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    wl_display* d = wl_display_connect(nullptr);
    if (!d || codes.empty()) return 2;
    wl_registry* r = wl_display_get_registry(d);
    static const wl_registry_listener rl = {global, globalRemove};
    wl_registry_add_listener(r, &rl, nullptr);
    wl_display_roundtrip(d);
    if (!g_input) {
        std::fprintf(stderr, "kwinkey: no fake input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(g_input, "kwinkey", "Snipvault's end-to-end tests");
    if (click) {
        // A shell's item sees the pointer arrive before the press, as with a hand on the mouse.
        for (int step : {2, 0}) {
            org_kde_kwin_fake_input_pointer_motion_absolute(
                g_input, wl_fixed_from_int(static_cast<int>(codes[0]) - step),
                wl_fixed_from_int(static_cast<int>(codes[1])));
            wl_display_roundtrip(d);
            usleep(200000);
        }
        org_kde_kwin_fake_input_button(g_input, codes[2], WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(d);
        usleep(100000);
        org_kde_kwin_fake_input_button(g_input, codes[2], WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (hold) {
        for (uint32_t c : codes)
            org_kde_kwin_fake_input_keyboard_key(g_input, c, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(g_input, codes.back(), WL_KEYBOARD_KEY_STATE_RELEASED);
        wl_display_roundtrip(d);
        std::printf("held\n");
        std::fflush(stdout);
        for (int ch = std::getchar(); ch != EOF && ch != '\n'; ch = std::getchar()) {
        }
        for (auto it = codes.rbegin() + 1; it != codes.rend(); ++it)
            org_kde_kwin_fake_input_keyboard_key(g_input, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
        for (uint32_t c : codes)
            org_kde_kwin_fake_input_keyboard_key(g_input, c, WL_KEYBOARD_KEY_STATE_PRESSED);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            org_kde_kwin_fake_input_keyboard_key(g_input, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    const int rc = wl_display_roundtrip(d) < 0 ? 1 : 0;
    wl_display_disconnect(d);
    return rc;
}
