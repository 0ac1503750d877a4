#include "platform/wayland/WaylandKeystrokes.h"

#include "platform/wayland/ActiveWindow.h"
#include "platform/wayland/UsKeymap.h"
#include "platform/wayland/WaylandConnection.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <chrono>

namespace snipvault::wayland {
namespace {

// Evdev codes (X keycodes less 8) and the real modifiers' masks of our US keymap.
constexpr std::uint32_t kKeyV = 47;
constexpr std::uint32_t kShiftMask = 1, kControlMask = 4;

std::uint32_t timestamp() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WaylandKeystrokes::Toplevel& entry(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    return static_cast<WaylandKeystrokes*>(data)->toplevels[h];
}

void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void onAppId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId) {
    entry(data, h).pendingAppId = appId ? appId : "";
}
void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void onState(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* states) {
    bool activated = false;
    const auto* s = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof *s; ++i)
        activated = activated || s[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    entry(data, h).pendingActivated = activated;
}
void onDone(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    WaylandKeystrokes::Toplevel& t = entry(data, h);
    t.appId = t.pendingAppId;
    t.activated = t.pendingActivated;
}
void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    static_cast<WaylandKeystrokes*>(data)->toplevels.erase(h);
    zwlr_foreign_toplevel_handle_v1_destroy(h);
}
void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    onTitle, onAppId, onOutput, onOutput, onState, onDone, onClosed, onParent};

void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* h) {
    entry(data, h);
    zwlr_foreign_toplevel_handle_v1_add_listener(h, &kToplevelListener, data);
}
void onFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {onToplevel, onFinished};

void onCapabilities(void* data, wl_seat*, std::uint32_t caps) {
    static_cast<WaylandKeystrokes*>(data)->seatCapabilities(caps);
}
void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

} // namespace

std::unique_ptr<WaylandKeystrokes> WaylandKeystrokes::open() {
    std::unique_ptr<WaylandKeystrokes> k(new WaylandKeystrokes());
    k->m_wl = std::make_unique<WaylandConnection>();
    WaylandConnection& wl = *k->m_wl;
    if (!wl.ok() || !wl.seat()) return nullptr;
    if (!wl.global(zwp_virtual_keyboard_manager_v1_interface.name)) return nullptr;
    k->m_toplevels = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl.bind(zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (k->m_toplevels)
        zwlr_foreign_toplevel_manager_v1_add_listener(k->m_toplevels, &kManagerListener, k.get());
    wl_seat_add_listener(wl.seat(), &kSeatListener, k.get());
    // The second round trip sends the keyboard made meanwhile for a seat without one.
    if (!wl.roundtrip() || !wl.roundtrip()) return nullptr;
    return k;
}

// A seat without a keyboard gets ours at once. Windows ask for their keyboard only when the seat
// has one, and keys sent straight after making ours would reach no window. Where the seat has a
// keyboard, ours is made at the first paste instead: sway makes a new keyboard the seat's
// keyboard, and the focused window would get our US keymap instead of the user's layout until the
// user next types.
void WaylandKeystrokes::seatCapabilities(std::uint32_t caps) {
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD)) makeKeyboard();
}

bool WaylandKeystrokes::makeKeyboard() {
    if (m_keyboard) return true;
    auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        m_wl->bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    if (!manager) return false;
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, m_wl->seat());
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    return giveUsKeymap(m_keyboard);
}

WaylandKeystrokes::~WaylandKeystrokes() {
    for (auto& [handle, t] : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (m_toplevels) zwlr_foreign_toplevel_manager_v1_stop(m_toplevels);
    if (m_keyboard) zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_wl && m_wl->ok()) m_wl->roundtrip();
}

std::optional<FocusedWindow> WaylandKeystrokes::focused() {
    m_wl->catchUp();
    return activeWindow(toplevels);
}

Keystrokes::Sent WaylandKeystrokes::send(PasteKeys keys, const FocusedWindow& to) {
    if (!m_wl->ok()) return Sent::Refused;
    const std::optional<FocusedWindow> now = focused();
    if (!now || now->id != to.id || now->ours) return Sent::No;
    // A compositor that refuses the keyboard ends the connection.
    if (!makeKeyboard() || !m_wl->roundtrip()) return Sent::Refused;
    const std::uint32_t mods = kControlMask | (keys == PasteKeys::CtrlShiftV ? kShiftMask : 0);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, mods, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(m_keyboard, timestamp(), kKeyV, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(m_keyboard, timestamp(), kKeyV, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Released whatever happened: no modifier of ours stays down.
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    return m_wl->roundtrip() ? Sent::Yes : Sent::Refused;
}

} // namespace snipvault::wayland
