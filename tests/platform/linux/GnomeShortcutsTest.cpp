#include "platform/linux/GnomeShortcuts.h"
#include "platform/linux/GnomeShortcutList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace snipvault::session {
namespace {

const std::string kList = "org.gnome.settings-daemon.plugins.media-keys";
const std::string kEntry = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:";
const std::string kFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

// gsettings over an in-memory store, as the desktop keeps it: the list in its text form and
// each entry's values.
struct FakeGsettings {
    // The typed form gsettings prints for an empty string array, where a bare [] would not tell
    // the element type.
    std::string listText = "@as []";
    std::map<std::string, std::map<std::string, std::string>> entries; // path to key to value
    int listWrites = 0;
    bool broken = false;

    // The returned function keeps a pointer to this store, so the store must outlive the shortcuts
    // using it. Commands it does not know yield nullopt, just as a failing gsettings does, so an
    // unexpected call cannot pass as a success.
    GnomeShortcuts::Run runner() {
        return [this](const std::vector<std::string>& a) -> std::optional<std::string> {
            if (broken) return std::nullopt;
            // The newline is added because the real tool ends its output with one, and the parser
            // has to cope with it.
            if (a.size() == 3 && a[0] == "get" && a[1] == kList) return listText + "\n";
            if (a.size() == 4 && a[0] == "set" && a[1] == kList) {
                // Text that does not parse is refused before anything is stored, so listWrites
                // counts accepted writes only.
                if (!gnome::parseStrings(a[3])) return std::nullopt;
                listText = a[3];
                ++listWrites;
                return "";
            }
            if (a.size() == 4 && a[0] == "set" && a[1].rfind(kEntry, 0) == 0) {
                // What follows the schema prefix is the entry's path, which serves as the key:
                // each path has its own map of names to values.
                entries[a[1].substr(kEntry.size())][a[2]] = a[3];
                return "";
            }
            if (a.size() == 2 && a[0] == "reset-recursively" && a[1].rfind(kEntry, 0) == 0) {
                entries.erase(a[1].substr(kEntry.size()));
                return "";
            }
            return std::nullopt;
        };
    }
    // Usable only while listText parses, since the result is dereferenced unchecked.
    std::vector<std::string> list() const { return *gnome::parseStrings(listText); }
};

// X11 grabs that always succeed.
struct Grabs : Hotkeys {
    void listen(Pressed) override {}
    void stopListening() override {}
    // Insertion reports false for an id that is already held, so binding it twice without an
    // unbind fails.
    bool bind(int id, HotkeyKey) override { return held.insert(id).second; }
    bool unbind(int id) override { return held.erase(id) > 0; }
    std::set<int> held;
};

const HotkeyKey kK = *HotkeyKey::character(u'K');
const HotkeyKey kF2 = *HotkeyKey::function(2);

class GnomeShortcutsTest : public ::testing::Test {
  protected:
    // Two foreign entries are in the list but only custom0 has stored values, which is why the
    // tests expect one entry where the program has added nothing.
    GnomeShortcutsTest() {
        gs.listText = "['" + kFolder + "custom0/', '" + kFolder + "custom1/']";
        gs.entries[kFolder + "custom0/"] = {{"name", "'Terminal'"}};
    }
    std::unique_ptr<GnomeShortcuts> make() {
        // The apostrophe in the program's path makes the command go through both layers of
        // quoting.
        return std::make_unique<GnomeShortcuts>(grabs, gs.runner(), "/opt/it's/snipvault",
                                                Environment{{"XDG_DATA_HOME", "/d"}});
    }
    FakeGsettings gs;
    Grabs grabs;
};

TEST_F(GnomeShortcutsTest, NothingIsWrittenUntilEnabledThenEveryKeyIs) {
    auto keys = make();
    EXPECT_TRUE(keys->bind(0, kK));
    EXPECT_TRUE(keys->bind(21, kF2));
    EXPECT_EQ(gs.listWrites, 0);
    EXPECT_EQ(gs.entries.size(), 1u);
    EXPECT_EQ(keys->keyList(), "Ctrl+Shift+K and F2");
    keys->enable();
    EXPECT_EQ(gs.listWrites, 1) << "the list is written once for all keys";
    EXPECT_EQ(gs.list(),
              (std::vector<std::string>{kFolder + "custom0/", kFolder + "custom1/",
                                        kFolder + "snipvault-K/", kFolder + "snipvault-F2/"}));
    const auto& k = gs.entries[kFolder + "snipvault-K/"];
    EXPECT_EQ(k.at("name"), "'Snipvault: copy saved text 1'");
    EXPECT_EQ(k.at("binding"), "'<Control><Shift>k'");
    EXPECT_EQ(k.at("command"),
              "'env \\'XDG_DATA_HOME=/d\\' \\'/opt/it\\'\"\\'\"\\'s/snipvault\\' --hotkey "
              "\\'K\\' --or-start'");
    EXPECT_EQ(gs.entries[kFolder + "snipvault-F2/"].at("binding"), "'<Control><Shift>F2'");
    EXPECT_EQ(gs.entries[kFolder + "custom0/"].at("name"), "'Terminal'");
}

TEST_F(GnomeShortcutsTest, EntriesFollowTheKeysAndGoWithTheObject) {
    auto keys = make();
    keys->bind(0, kK);
    keys->enable();
    // Once enabled, bind and unbind change the store at once, with no second call to enable.
    EXPECT_TRUE(keys->unbind(0));
    EXPECT_EQ(gs.list(), (std::vector<std::string>{kFolder + "custom0/", kFolder + "custom1/"}));
    EXPECT_FALSE(gs.entries.count(kFolder + "snipvault-K/"));
    EXPECT_TRUE(keys->bind(0, *HotkeyKey::character(u'7')));
    EXPECT_TRUE(keys->bind(20, *HotkeyKey::function(1)));
    // The two foreign entries plus the two just bound.
    EXPECT_EQ(gs.list().size(), 4u);
    keys.reset();
    EXPECT_EQ(gs.list(), (std::vector<std::string>{kFolder + "custom0/", kFolder + "custom1/"}));
    EXPECT_EQ(gs.entries.size(), 1u);
    EXPECT_EQ(gs.entries.count(kFolder + "custom0/"), 1u);
}

TEST_F(GnomeShortcutsTest, LeftoversOfAKilledProgramGoOthersStay) {
    // Our K entry is listed twice, F1 has no stored values, and one path has our kind of name in
    // another folder. The first two must go completely, while the last must stay.
    gs.listText = "['" + kFolder + "snipvault-K/', '" + kFolder + "custom0/', '" + kFolder +
                  "snipvault-F1/', '" + kFolder + "snipvault-K/', '/elsewhere/snipvault-K/']";
    gs.entries[kFolder + "snipvault-K/"] = {{"name", "'Snipvault: copy saved text 1'"}};
    auto keys = make();
    keys->removeLeftovers();
    EXPECT_EQ(gs.list(),
              (std::vector<std::string>{kFolder + "custom0/", "/elsewhere/snipvault-K/"}));
    EXPECT_FALSE(gs.entries.count(kFolder + "snipvault-K/"));
    EXPECT_EQ(gs.entries.count(kFolder + "custom0/"), 1u);
}

// A list this parser cannot read back exactly is never rewritten.
TEST_F(GnomeShortcutsTest, AListThatCannotBeReadIsLeftAlone) {
    // The doubled backslash puts the escape itself into the text, not the letter. The parser does
    // not accept that escape and refuses the whole list.
    gs.listText = "['" + kFolder + "custom0/', '\\u00e9']";
    auto keys = make();
    keys->bind(0, kK);
    keys->enable();
    keys->removeLeftovers();
    EXPECT_EQ(gs.listWrites, 0);
    gs.broken = true;
    EXPECT_FALSE(GnomeShortcuts::available(gs.runner()));
    gs.broken = false;
    // Here gsettings answers, but with a list that cannot be parsed, and that alone makes the
    // shortcuts unavailable.
    EXPECT_FALSE(GnomeShortcuts::available(gs.runner()));
    gs.listText = "@as []";
    EXPECT_TRUE(GnomeShortcuts::available(gs.runner()));
}

TEST(GnomeShortcutListTest, ListsReadAndWriteInGsettingsForm) {
    const struct {
        const char* text;
        std::optional<std::vector<std::string>> list;
    } cases[] = {
        {"@as []", std::vector<std::string>{}},
        {"[]\n", std::vector<std::string>{}},
        {"['/a/']", std::vector<std::string>{"/a/"}},
        {"['/a/', \"it's\", 'q\\'q', 'b\\\\s']\n",
         std::vector<std::string>{"/a/", "it's", "q'q", "b\\s"}},
        {"['/a/' '/b/']", std::nullopt},
        {"['/a/'", std::nullopt},
        {"['/a/'] x", std::nullopt},
        {"['\\u00e9']", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gnome::parseStrings(c.text), c.list) << c.text;
        // Compares values rather than text, because formatting may choose other quotes: "it's"
        // comes back as 'it\'s'.
        if (c.list) {
            EXPECT_EQ(gnome::parseStrings(gnome::formatStrings(*c.list)), c.list);
        }
    }
    EXPECT_EQ(gnome::formatStrings({"/a/", "it's"}), "['/a/', 'it\\'s']");
    EXPECT_TRUE(gnome::isOurs(kFolder + "snipvault-K/"));
    EXPECT_FALSE(gnome::isOurs(kFolder + "custom0/"));
    // The folder must stand at the very start of the path; finding it further in is not enough.
    EXPECT_FALSE(gnome::isOurs("/other" + kFolder + "snipvault-K/"));
}

} // namespace
} // namespace snipvault::session
