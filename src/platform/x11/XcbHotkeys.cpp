/*
 * Grabs Ctrl+Shift with a letter, digit or function key on the root window and reports presses by
 * the id given to bind(). A key becomes a keysym, then the keycodes that carry it, and grab() asks
 * for each keycode under each lock combination. A press comes in through onEvent(), is looked up
 * by keycode in m_grabs, and reaches the listener later from the event loop. Grabbing, ungrabbing
 * and matching share the lock masks, so grabs must be released before the masks are read again,
 * the order remap() keeps.
 */
#include "platform/x11/XcbHotkeys.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <memory>

namespace snipvault::x11 {
namespace {

constexpr xcb_keysym_t kNumLock = 0xff7f, kScrollLock = 0xff14, kF1 = 0xffbe;
// An event's state also holds the pointer buttons in higher bits, which this drops.
constexpr std::uint16_t kModMask = 0xff; // Shift, Lock, Control, Mod1 to Mod5

constexpr std::uint16_t kCtrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// Letters by their lower-case keysyms, which name the key.
xcb_keysym_t keysymFor(HotkeyKey key) {
    // Function keysyms are consecutive: F5 is 0xffbe + 4 = 0xffc2.
    if (key.isFunction()) return kF1 + static_cast<xcb_keysym_t>(key.functionNumber() - 1);
    const char16_t c = key.letterOrDigit();
    // Latin letters and digits have their character code as keysym: 'A' (0x41) becomes 0x61, and
    // '7' stays as it is.
    return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

} // namespace

XcbHotkeys::XcbHotkeys() {
    // With no connection m_syms stays null, and bind() refuses every key.
    if (!m_x.ok()) return;
    m_syms = xcb_key_symbols_alloc(m_x.raw());
    readLockMasks();
    m_x.onEvent = [this](const xcb_generic_event_t& e) { onEvent(e); };
}

XcbHotkeys::~XcbHotkeys() {
    m_x.onEvent = nullptr;
    for (auto& [id, g] : m_grabs)
        ungrab(g);
    if (m_x.ok()) m_x.flush();
    if (m_syms) xcb_key_symbols_free(m_syms);
}

bool XcbHotkeys::bind(int id, HotkeyKey key) {
    // An id in use is refused, and so is a key bound under another id: the server does not refuse
    // a client its own grab twice, and unbinding one id would then release the key for both.
    if (!m_syms || m_grabs.count(id)) return false;
    Grab g{key, {}};
    for (auto& [otherId, other] : m_grabs)
        if (other.key == key) return false;
    if (!grab(g)) return false;
    m_grabs.emplace(id, std::move(g));
    return true;
}

bool XcbHotkeys::unbind(int id) {
    auto it = m_grabs.find(id);
    if (it == m_grabs.end()) return false;
    ungrab(it->second);
    m_x.flush();
    m_grabs.erase(it);
    return true;
}

bool XcbHotkeys::grab(Grab& g) {
    const xcb_keysym_t sym = keysymFor(g.key);
    g.keycodes.clear();
    std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(xcb_key_symbols_get_keycode(m_syms, sym));
    // A keysym may sit on several keys, or be listed twice for one; the list ends with
    // XCB_NO_SYMBOL.
    for (xcb_keycode_t* k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        if (std::find(g.keycodes.begin(), g.keycodes.end(), *k) == g.keycodes.end())
            g.keycodes.push_back(*k);
    // No key of the current layout gives this symbol.
    if (g.keycodes.empty()) return false;
    // The grabs are all sent before any is checked, and each cookie is checked even after a
    // refusal, so that no error stays behind in the connection.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint8_t code : g.keycodes)
        for (std::uint16_t locks : lockVariants())
            cookies.push_back(xcb_grab_key_checked(m_x.raw(), 1, m_x.root(), kCtrlShift | locks,
                                                   code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (xcb_void_cookie_t c : cookies) {
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> err(xcb_request_check(m_x.raw(), c));
        refused = refused || err != nullptr;
    }
    if (refused) ungrab(g); // all or nothing: a half-held key would work only in some lock states
    m_x.dispatchPending();
    return !refused;
}

// Works only with the masks the grabs were made with. Combinations this client does not hold are
// left alone by the server, so it also serves after a partly refused grab.
void XcbHotkeys::ungrab(const Grab& g) {
    for (std::uint8_t code : g.keycodes)
        for (std::uint16_t locks : lockVariants())
            xcb_ungrab_key(m_x.raw(), code, m_x.root(), kCtrlShift | locks);
}

std::vector<std::uint16_t> XcbHotkeys::lockVariants() const {
    const std::uint16_t locks[] = {XCB_MOD_MASK_LOCK, m_numLock, m_scrollLock};
    std::vector<std::uint16_t> out;
    // Each of the 8 values picks a subset of the three masks. Where Num Lock is 0x10 and Scroll
    // Lock has no modifier (0), the results are 0, 0x02, 0x10 and 0x12, as the repeats are
    // dropped.
    for (int combo = 0; combo < 8; ++combo) {
        std::uint16_t m = 0;
        for (int bit = 0; bit < 3; ++bit)
            if (combo & (1 << bit)) m |= locks[bit];
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    }
    return out;
}

// Which modifier Num Lock and Scroll Lock set depends on the keyboard setup, so it is looked up:
// the reply has 8 rows of keycodes, and a Num Lock key in row 4 gives 1 << 4 = 0x10. A lock that
// is not found keeps mask 0.
void XcbHotkeys::readLockMasks() {
    m_numLock = m_scrollLock = 0;
    xcb_connection_t* c = m_x.raw();
    XcbReply<xcb_get_modifier_mapping_reply_t> r(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!r) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(r.get());
    const int perModifier = r->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
        for (int k = 0; k < perModifier; ++k) {
            xcb_keycode_t code = codes[mod * perModifier + k];
            if (code == 0) continue;
            for (int col = 0; col < 4; ++col) {
                xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_syms, code, col);
                if (sym == kNumLock) m_numLock |= static_cast<std::uint16_t>(1 << mod);
                if (sym == kScrollLock) m_scrollLock |= static_cast<std::uint16_t>(1 << mod);
            }
        }
}

void XcbHotkeys::onEvent(const xcb_generic_event_t& e) {
    switch (eventType(e)) {
    case XCB_KEY_PRESS: {
        const auto& k = reinterpret_cast<const xcb_key_press_event_t&>(e);
        onKeyPress(k.detail, k.state);
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        auto& m = const_cast<xcb_mapping_notify_event_t&>(
            reinterpret_cast<const xcb_mapping_notify_event_t&>(e));
        // A change of pointer buttons moves no key.
        if (m.request == XCB_MAPPING_POINTER) break;
        // Drops the cached symbols, so the remap that follows finds the new keycodes.
        xcb_refresh_keyboard_mapping(m_syms, &m);
        // Deferred: the grabs wait for replies, and this may run inside another request's wait.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { remap(); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
}

void XcbHotkeys::remap() {
    // Released with the old keycodes and masks, before either is replaced.
    for (auto& [id, g] : m_grabs)
        ungrab(g);
    readLockMasks();
    // A key that is now refused stays registered for the program, holding nothing.
    for (auto& [id, g] : m_grabs)
        if (!grab(g)) g.keycodes.clear();
    m_x.flush();
}

void XcbHotkeys::onKeyPress(std::uint8_t keycode, std::uint16_t state) {
    const std::uint16_t locks = XCB_MOD_MASK_LOCK | m_numLock | m_scrollLock;
    // Ctrl+Shift is 0x05. With Num Lock (0x10) and a mouse button (0x100) the state 0x115 still
    // comes down to 0x05; with Mod1 (0x08) held too it leaves 0x0d and is ignored.
    if ((state & kModMask & ~locks) != kCtrlShift) return;
    for (auto& [id, g] : m_grabs) {
        if (std::find(g.keycodes.begin(), g.keycodes.end(), keycode) == g.keycodes.end()) continue;
        // Delivered from the event loop, never from inside another call into the program.
        const int hotkeyId = id;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, hotkeyId] {
                // Read when the queued call runs, so a press still waiting when listening stops is
                // dropped.
                if (m_pressed) m_pressed(hotkeyId);
            },
            Qt::QueuedConnection);
        return;
    }
}

void XcbHotkeys::listen(Pressed pressed) {
    m_pressed = std::move(pressed);
}

// The grabs stay in place: bound keys are still kept from other programs until unbind().
void XcbHotkeys::stopListening() {
    m_pressed = nullptr;
}

} // namespace snipvault::x11
