/*
 * Asks the X server, once at construction, which character each digit key gives with Shift, and
 * keeps the answers as Qt key codes for qtKeyFor to look up. It uses a short connection of its
 * own, and later layout changes are not followed.
 */
#include "platform/x11/ShiftedDigits.h"

#include "platform/x11/XcbConnection.h"

#include <QChar>

#include <xcb/xcb_keysyms.h>

#include <memory>

namespace snipvault::x11 {
namespace {

// Keysyms of Latin-1 characters equal their code; others carry the code above this offset.
constexpr std::uint32_t kUnicodeKeysyms = 0x01000000;
constexpr std::uint32_t kLastCodePoint = 0x10ffff;
constexpr int kShiftColumn = 1;

} // namespace

ShiftedDigits::ShiftedDigits() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that too must be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    if (xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c)) {
        for (unsigned d = 0; d < m_keys.size(); ++d) {
            // The list of keycodes is the caller's to free and ends with XCB_NO_SYMBOL; its first
            // entry is used. On a US layout digit 1 leads to "!", 0x21.
            std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(
                xcb_key_symbols_get_keycode(syms, '0' + d));
            if (codes && *codes != XCB_NO_SYMBOL)
                m_keys[d] = qtKeyOfKeysym(xcb_key_symbols_get_keysym(syms, *codes, kShiftColumn));
        }
        xcb_key_symbols_free(syms);
    }
    xcb_disconnect(c);
}

// Gives 0 for a key that is no digit.
int ShiftedDigits::qtKeyFor(HotkeyKey key) const {
    const char16_t c = key.letterOrDigit();
    return c >= u'0' && c <= u'9' ? m_keys[c - u'0'] : 0;
}

int ShiftedDigits::qtKeyOfKeysym(std::uint32_t keysym) {
    char32_t code = 0;
    // The gap from 0x7f to 0x9f leaves out control characters. Above the offset, 0x010020ac
    // becomes 0x20ac, the euro sign.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        code = keysym;
    else if (keysym >= kUnicodeKeysyms + 0x20 && keysym <= kUnicodeKeysyms + kLastCodePoint)
        code = keysym - kUnicodeKeysyms;
    else
        return 0;
    // Qt names letter keys by their capitals, so 0xe9 (é) becomes 0xc9.
    return static_cast<int>(QChar::toUpper(code));
}

} // namespace snipvault::x11
