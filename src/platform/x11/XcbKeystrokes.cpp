#include "platform/x11/XcbKeystrokes.h"

#include "platform/x11/XcbConnection.h"

#include <xcb/xtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace snipvault::x11 {
namespace {

constexpr std::uint32_t kControlL = 0xffe3, kShiftL = 0xffe1, kV = 0x76, kCapitalV = 0x56;
// How long the user may take to let go of the hotkey before the paste is given up.
constexpr auto kReleaseWait = std::chrono::milliseconds(1200);
constexpr auto kPoll = std::chrono::milliseconds(10);

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}

} // namespace

XcbKeystrokes::XcbKeystrokes() {
    m_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_c)) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    XcbReply<xcb_test_get_version_reply_t> v(
        xcb_test_get_version_reply(m_c, xcb_test_get_version(m_c, 2, 2), nullptr));
    m_xtest = v != nullptr;
    m_wmClass = XCB_ATOM_WM_CLASS;
    m_wmPid = internAtom(m_c, "_NET_WM_PID");
}

XcbKeystrokes::~XcbKeystrokes() {
    if (m_c) xcb_disconnect(m_c);
}

std::string XcbKeystrokes::way() const {
    return m_xtest ? "xtest" : "";
}

std::u16string XcbKeystrokes::whyNot() const {
    return u"The X server offers no XTest extension, so Snipvault cannot type the paste for you.";
}

// MappingNotify reaches every client; nothing here waits for events, so they are dropped.
void XcbKeystrokes::drain() {
    while (XcbEvent e{xcb_poll_for_event(m_c)}) {
    }
}

std::optional<std::vector<char>> XcbKeystrokes::property(xcb_window_t w, xcb_atom_t name,
                                                         xcb_atom_t type) {
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, name, type, 0, 256), nullptr));
    if (!r || r->type == XCB_NONE) return std::nullopt;
    const auto* p = static_cast<const char*>(xcb_get_property_value(r.get()));
    return std::vector<char>(p, p + xcb_get_property_value_length(r.get()));
}

// The focus may lie on a child of the client window (or, with some window managers, on its
// frame): the nearest window up the tree with a WM_CLASS is the client.
xcb_window_t XcbKeystrokes::clientOf(xcb_window_t w) {
    for (int depth = 0; w != XCB_NONE && w != m_root && depth < 16; ++depth) {
        if (property(w, m_wmClass, XCB_ATOM_STRING)) return w;
        XcbReply<xcb_query_tree_reply_t> t(
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
        if (!t) return XCB_NONE;
        w = t->parent;
    }
    return XCB_NONE;
}

std::optional<FocusedWindow> XcbKeystrokes::focused() {
    if (!m_xtest) return std::nullopt;
    XcbReply<xcb_get_input_focus_reply_t> f(
        xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    if (!f || f->focus == XCB_NONE || f->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
    const xcb_window_t client = clientOf(f->focus);
    FocusedWindow window;
    window.id = client != XCB_NONE ? client : f->focus;
    if (client == XCB_NONE) return window;
    // WM_CLASS is the instance name, a NUL, the class name and a NUL.
    // The window may be gone by now: then it has no class.
    const std::vector<char> wmClass =
        property(client, m_wmClass, XCB_ATOM_STRING).value_or(std::vector<char>{});
    const auto nul = std::find(wmClass.begin(), wmClass.end(), '\0');
    if (nul != wmClass.end())
        window.appClass.assign(nul + 1, std::find(nul + 1, wmClass.end(), '\0'));
    if (m_wmPid) {
        const auto pid = property(client, m_wmPid, XCB_ATOM_CARDINAL);
        std::uint32_t value = 0;
        if (pid && pid->size() >= sizeof value) std::memcpy(&value, pid->data(), sizeof value);
        window.ours = pid && value == static_cast<std::uint32_t>(::getpid());
    }
    return window;
}

std::vector<std::uint8_t> XcbKeystrokes::keysDown() {
    std::vector<std::uint8_t> down;
    XcbReply<xcb_query_keymap_reply_t> k(
        xcb_query_keymap_reply(m_c, xcb_query_keymap(m_c), nullptr));
    if (!k) return down;
    for (int code = 8; code < 256; ++code)
        if (k->keys[code / 8] & (1 << (code % 8))) down.push_back(static_cast<std::uint8_t>(code));
    return down;
}

bool XcbKeystrokes::allKeysUp() {
    return keysDown().empty();
}

std::optional<std::uint8_t> XcbKeystrokes::keycodeFor(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(m_c);
    const int first = setup->min_keycode, count = setup->max_keycode - first + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!map || map->keysyms_per_keycode == 0) return std::nullopt;
    const int per = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    // The unshifted symbol of the first group, as a client reads the key with no modifier.
    for (int i = 0; i < count; ++i)
        if (syms[i * per] == keysym) return static_cast<std::uint8_t>(first + i);
    // None: the highest keycode without any symbol (no key of the keyboard sends it) takes
    // the keysym in every column, and keeps it, so the next paste finds it at once.
    for (int i = count - 1; i >= 0; --i) {
        if (std::any_of(syms + i * per, syms + (i + 1) * per, [](xcb_keysym_t s) { return s; }))
            continue;
        std::vector<xcb_keysym_t> column(static_cast<std::size_t>(per), keysym);
        if (keysym == kV)
            for (int j = 1; j < per; j += 2)
                column[static_cast<std::size_t>(j)] = kCapitalV;
        const auto code = static_cast<std::uint8_t>(first + i);
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> err(xcb_request_check(
            m_c, xcb_change_keyboard_mapping_checked(m_c, 1, code, static_cast<std::uint8_t>(per),
                                                     column.data())));
        if (err) return std::nullopt;
        return code;
    }
    return std::nullopt;
}

bool XcbKeystrokes::fake(std::uint8_t type, std::uint8_t keycode) {
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> err(xcb_request_check(
        m_c, xcb_test_fake_input_checked(m_c, type, keycode, XCB_CURRENT_TIME, m_root, 0, 0, 0)));
    return !err;
}

Keystrokes::Sent XcbKeystrokes::send(PasteKeys keys, const FocusedWindow& to) {
    if (!m_xtest) return Sent::Refused;
    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    // The hotkey's own grab lasts until its key is up, and Ctrl+Shift held would turn the
    // paste into another shortcut: every key must be up first.
    while (!allKeysUp()) {
        if (std::chrono::steady_clock::now() >= deadline) return Sent::No;
        std::this_thread::sleep_for(kPoll);
    }
    const std::optional<FocusedWindow> now = focused();
    if (!now || now->id != to.id) return Sent::No;
    const auto ctrl = keycodeFor(kControlL), shift = keycodeFor(kShiftL), v = keycodeFor(kV);
    drain();
    if (!ctrl || !v || (keys == PasteKeys::CtrlShiftV && !shift)) return Sent::Refused;
    std::vector<std::uint8_t> held{*ctrl};
    if (keys == PasteKeys::CtrlShiftV) held.push_back(*shift);
    bool ok = true;
    for (std::uint8_t code : held)
        ok = ok && fake(XCB_KEY_PRESS, code);
    ok = ok && fake(XCB_KEY_PRESS, *v) && fake(XCB_KEY_RELEASE, *v);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fake(XCB_KEY_RELEASE, *it);
    // Whatever failed on the way, nothing of ours stays down.
    for (std::uint8_t code : keysDown())
        if (code == *ctrl || code == *v || (shift && code == *shift)) fake(XCB_KEY_RELEASE, code);
    xcb_flush(m_c);
    return ok ? Sent::Yes : Sent::Refused;
}

} // namespace snipvault::x11
