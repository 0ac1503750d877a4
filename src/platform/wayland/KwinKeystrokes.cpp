/*
 * Types the paste keys into the focused window through KWin's fake input, and follows KWin's
 * window list to know which window that is. open() binds both interfaces, and two round trips fill
 * the windows map, which the listener callbacks keep current whenever the connection is caught up.
 * send() looks at that map again just before typing and refuses if the focus has moved. Built
 * without SNIPVAULT_KWIN_FAKE_INPUT, open() yields nothing.
 */
#include "platform/wayland/KwinKeystrokes.h"

#include "platform/wayland/ActiveWindow.h"
#include "platform/wayland/WaylandConnection.h"

#ifdef SNIPVAULT_KWIN_FAKE_INPUT
#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"
#endif

#include <wayland-client.h>

#include <vector>

namespace snipvault::wayland {

#ifdef SNIPVAULT_KWIN_FAKE_INPUT
namespace {

// Evdev codes, which KWin reads with the user's own keymap; these keys are where every layout
// keeps Ctrl and Shift, and V on a Latin layout.
constexpr std::uint32_t kLeftCtrl = 29, kLeftShift = 42, kRightShift = 54, kRightCtrl = 97;
constexpr std::uint32_t kKeyV = 47;
// The window list at the version whose windows are announced by number only.
constexpr std::uint32_t kWindowListVersion = 12;

// The data pointer is the one open() gave to the list listener; onWindow passes it on to each
// window's listener.
KwinKeystrokes& self(void* data) {
    return *static_cast<KwinKeystrokes*>(data);
}

// Events we have no use for still need a handler, because libwayland aborts the program when an
// event arrives for an empty slot.
void onTitle(void*, org_kde_plasma_window*, const char*) {}
void onAppId(void* data, org_kde_plasma_window* w, const char* appId) {
    self(data).windows[w].appId = appId ? appId : "";
}
// The event carries the full set of flags, so a window that loses the focus has its mark cleared
// by the same line that sets it.
void onState(void* data, org_kde_plasma_window* w, std::uint32_t flags) {
    self(data).windows[w].activated = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
}
void onDesktop(void*, org_kde_plasma_window*, std::int32_t) {}
void onIconName(void*, org_kde_plasma_window*, const char*) {}
// The entry goes together with the proxy. Left in the map, the handle would be destroyed a second
// time by the destructor.
void onUnmapped(void* data, org_kde_plasma_window* w) {
    self(data).windows.erase(w);
    org_kde_plasma_window_destroy(w);
}
void onInitialState(void*, org_kde_plasma_window*) {}
void onParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void onGeometry(void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t,
                std::uint32_t) {}
void onIcon(void*, org_kde_plasma_window*) {}
void onPid(void*, org_kde_plasma_window*, std::uint32_t) {}
void onDesktopId(void*, org_kde_plasma_window*, const char*) {}
void onMenu(void*, org_kde_plasma_window*, const char*, const char*) {}

// Matched to the protocol's events by position. onDesktopId fills five slots because those events
// share its signature and are all ignored.
const org_kde_plasma_window_listener kWindowListener = {
    onTitle,        onAppId,  onState,     onDesktop,   onIconName, onUnmapped,
    onInitialState, onParent, onGeometry,  onIcon,      onPid,      onDesktopId,
    onDesktopId,    onMenu,   onDesktopId, onDesktopId, onDesktopId};

void onShowDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
// Windows enter the map only here. The entry starts inactive and without a name until the window's
// own events fill it in.
void onWindow(void* data, org_kde_plasma_window_management* m, std::uint32_t id) {
    org_kde_plasma_window* w = org_kde_plasma_window_management_get_window(m, id);
    self(data).windows[w];
    org_kde_plasma_window_add_listener(w, &kWindowListener, data);
}
void onStacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void onStackingUuids(void*, org_kde_plasma_window_management*, const char*) {}
void onWindowUuid(void*, org_kde_plasma_window_management*, std::uint32_t, const char*) {}

// onWindowUuid ignores its event, so binding a list version that announces windows that way would
// leave them out of the map.
const org_kde_plasma_window_management_listener kListListener = {
    onShowDesktop, onWindow, onStacking, onStackingUuids, onWindowUuid};

} // namespace

std::unique_ptr<KwinKeystrokes> KwinKeystrokes::open() {
    // The constructor is private, so std::make_unique cannot be used. Each early return below runs
    // the destructor, which copes with whatever has not been bound yet.
    std::unique_ptr<KwinKeystrokes> k(new KwinKeystrokes());
    k->m_wl = std::make_unique<WaylandConnection>();
    WaylandConnection& wl = *k->m_wl;
    if (!wl.ok()) return nullptr;
    // Version 4 is the first with keys.
    const WaylandConnection::Global* input = wl.global(org_kde_kwin_fake_input_interface.name);
    if (!input || input->version < 4) return nullptr;
    k->m_input =
        static_cast<org_kde_kwin_fake_input*>(wl.bind(org_kde_kwin_fake_input_interface, 4));
    // KWin has to be told who is asking before any key is sent.
    org_kde_kwin_fake_input_authenticate(k->m_input, "Snipvault",
                                         "Pastes a saved text after its hotkey");
    k->windowManagement = static_cast<org_kde_plasma_window_management*>(
        wl.bind(org_kde_plasma_window_management_interface, kWindowListVersion));
    // The address of the heap object is what the listener keeps, so handing the unique_ptr to the
    // caller leaves it valid.
    if (k->windowManagement)
        org_kde_plasma_window_management_add_listener(k->windowManagement, &kListListener, k.get());
    // The windows are announced first, then each one's state.
    if (!wl.roundtrip() || !wl.roundtrip()) return nullptr;
    return k;
}

// The proxies go while the connection still exists, as m_wl is destroyed only after this body. The
// round trip carries the destroy requests to KWin.
KwinKeystrokes::~KwinKeystrokes() {
    for (auto& [handle, w] : windows)
        org_kde_plasma_window_destroy(handle);
    if (windowManagement) org_kde_plasma_window_management_destroy(windowManagement);
    if (m_input) org_kde_kwin_fake_input_destroy(m_input);
    if (m_wl && m_wl->ok()) m_wl->roundtrip();
}

// Pending events are taken in first, or the answer could name a window that has already lost the
// focus.
std::optional<FocusedWindow> KwinKeystrokes::focused() {
    m_wl->catchUp();
    return activeWindow(windows);
}

// Only queues the request; the round trip at the end of send() delivers the whole sequence.
void KwinKeystrokes::key(std::uint32_t code, bool pressed) {
    org_kde_kwin_fake_input_keyboard_key(
        m_input, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

Keystrokes::Sent KwinKeystrokes::send(PasteKeys keys, const FocusedWindow& to) {
    if (!m_wl->ok()) return Sent::Refused;
    const std::optional<FocusedWindow> now = focused();
    // Nothing has been typed yet at this point, so a focus that moved to another window, or to one
    // of ours, costs no stray key.
    if (!now || now->id != to.id || now->ours) return Sent::No;
    // The hotkey's Ctrl and Shift may still be down on the user's keyboard: let go of them,
    // as KWin keeps one state for every keyboard. Nothing reaches a window for a key it never
    // saw pressed.
    for (std::uint32_t code : {kLeftCtrl, kRightCtrl, kLeftShift, kRightShift})
        key(code, false);
    // For CtrlShiftV the codes pressed are 29, 42, 47, and the releases run backwards: 47, 42, 29.
    // CtrlV leaves out 42.
    std::vector<std::uint32_t> held{kLeftCtrl};
    if (keys == PasteKeys::CtrlShiftV) held.push_back(kLeftShift);
    for (std::uint32_t code : held)
        key(code, true);
    key(kKeyV, true);
    key(kKeyV, false);
    // Released whatever happened: no modifier of ours stays down.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        key(*it, false);
    // Yes means that KWin has handled the requests, not that the window has pasted anything.
    return m_wl->roundtrip() ? Sent::Yes : Sent::Refused;
}

#else

// No object can exist in this build, since open() is the only maker; the members below are there
// to complete the class.
std::unique_ptr<KwinKeystrokes> KwinKeystrokes::open() {
    return nullptr;
}
KwinKeystrokes::~KwinKeystrokes() = default;
std::optional<FocusedWindow> KwinKeystrokes::focused() {
    return std::nullopt;
}
void KwinKeystrokes::key(std::uint32_t, bool) {}
Keystrokes::Sent KwinKeystrokes::send(PasteKeys, const FocusedWindow&) {
    return Sent::Refused;
}

#endif

} // namespace snipvault::wayland
