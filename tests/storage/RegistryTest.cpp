/*
 * Checks how Registry reads and writes string values, using fake settings that the tests fill and
 * inspect directly. Bytes planted below Registry show what it accepts from other writers; values
 * written through it show the exact bytes stored and that they read back as the same text.
 */
#include "storage/Registry.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace snipvault {
namespace {

const std::string kKey = "Software\\ovx\\svlt";

class RegistryTest : public ::testing::Test {
  protected:
    fake::FakeSettings settings;
    fake::FakeCodePage codePage;
    // Built from the two fakes above, so it must stay declared after them.
    Registry registry{settings, codePage};

    // Goes around Registry, so a test can plant types and bytes that RegSetString would not write.
    void store(const std::string& name, std::uint32_t type, const std::string& data) {
        settings.keys[kKey][name] = {type, data};
    }
    std::u16string get(const std::u16string& name) {
        // The default is not empty, so an absent value can be told from a stored empty string.
        return registry.RegGetString(kSettingsKey, name, u"default");
    }
};

struct GetCase {
    const char* name;
    std::uint32_t type;
    std::string data;
    std::u16string expected;
};

TEST_F(RegistryTest, ReadsOnlyStringValues) {
    // Valid UTF-8 is read as such; other bytes go through the code page. In "caf\xe9 \x80" the e9
    // starts no valid sequence, so the code page gives é and the euro sign, while \x81 fits
    // neither and gives U+FFFD.
    const GetCase cases[] = {
        {"stored without NUL", kRegSz, "True", u"True"},
        {"stored with its NUL", kRegSz, std::string("True\0", 5), u"True"},
        {"empty string is not absent", kRegSz, "", u""},
        {"cut at an embedded NUL", kRegSz, std::string("ab\0cd", 5), u"ab"},
        {"expandable string is absent", kRegExpandSz, "True", u"default"},
        {"number is absent", kRegDword, std::string("\1\0\0\0", 4), u"default"},
        {"binary is absent", kRegBinary, "True", u"default"},
        {"legacy code page bytes", kRegSz, "caf\xe9 \x80", u"caf\u00e9 \u20ac"},
        {"UTF-8 bytes", kRegSz, "caf\xc3\xa9 \xce\xa9", u"caf\u00e9 \u03a9"},
        {"neither", kRegSz, "\x81", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        store("v", c.type, c.data);
        EXPECT_EQ(get(u"v"), c.expected) << c.name;
    }
}

TEST_F(RegistryTest, MissingKeyOrValueGivesTheDefault) {
    EXPECT_EQ(get(u"v"), u"default");
    // Now the key exists and only the value is missing, the second way to be absent.
    store("other", kRegSz, "x");
    EXPECT_EQ(get(u"v"), u"default");
}

TEST_F(RegistryTest, WritesAStringWithoutTerminator) {
    registry.RegSetString(kSettingsKey, u"Main X", u" 4680");
    registry.RegSetString(kSettingsKey, u"Empty", u"");
    registry.RegSetString(kSettingsKey, u"Euro", u"\u20ac");
    auto& values = settings.keys[kKey];
    EXPECT_EQ(values["Main X"].type, kRegSz);
    EXPECT_EQ(values["Main X"].data, " 4680");
    EXPECT_EQ(values["Empty"].data, "");
    // Three bytes of UTF-8, not the single \x80 the code page has for the euro sign.
    EXPECT_EQ(values["Euro"].data, "\xe2\x82\xac");
    EXPECT_EQ(get(u"Main X"), u" 4680");
}

TEST_F(RegistryTest, AnyTextComesBackWhole) {
    const std::u16string texts[] = {u"\u00e9", u"\u03a9\u221a", u"\u4e2d", u"\U0001F44D",
                                    u"e\u0301"};
    for (const auto& text : texts) {
        registry.RegSetString(kSettingsKey, u"v", text);
        EXPECT_EQ(get(u"v"), text) << fake::utf8(text);
    }
    // Half a surrogate pair has no valid encoding, so this is the one text that does not come back
    // as it was.
    registry.RegSetString(kSettingsKey, u"v", std::u16string(u"a") + char16_t(0xDC00));
    EXPECT_EQ(get(u"v"), u"a\uFFFD");
}

} // namespace
} // namespace snipvault
