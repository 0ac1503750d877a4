#include "platform/x11/ShiftedDigits.h"

#include <gtest/gtest.h>

namespace snipvault::x11 {
namespace {

struct Case {
    const char* what;
    std::uint32_t keysym;
    int qtKey;
};

// What Shift gives a digit key on some layouts, and keysyms that are no character.
const Case kCases[] = {
    {"US Shift+7", 0x26, 0x26},     // ampersand
    {"US Shift+1", 0x21, 0x21},     // exclam
    {"German Shift+3", 0xa7, 0xa7}, // section sign
    {"AZERTY Shift+& is the digit", 0x31, 0x31},
    {"a Latin-1 small letter is named by its capital", 0xe9, 0xc9},
    {"a Unicode keysym", 0x010020ac, 0x20ac}, // euro sign
    {"a small Cyrillic letter as a Unicode keysym", 0x01000431, 0x411},
    {"Shift_L", 0xffe1, 0},
    {"a dead key", 0xfe51, 0},
    {"no symbol", 0, 0},
    {"beyond Unicode", 0x01110000, 0},
};

TEST(ShiftedDigitsTest, KeysymsAsQtKeys) {
    for (const Case& c : kCases)
        EXPECT_EQ(ShiftedDigits::qtKeyOfKeysym(c.keysym), c.qtKey) << c.what;
}

} // namespace
} // namespace snipvault::x11
