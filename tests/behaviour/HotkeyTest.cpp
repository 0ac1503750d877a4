#include "AppFixture.h"

#include "platform/Hotkeys.h"

namespace snipvault::test {
namespace {

class Hotkeys : public AppFixture {
  protected:
    void SetUp() override { start(); }
    int type(int box, int code) { return sv().Hot[box]->keyPress(code); }
    std::u16string hot(int box) { return sv().Hot[box]->text(); }
    // True only if the id is registered and with exactly this key. Narrowing to char loses
    // nothing, since the boxes accept only ASCII letters and digits.
    bool registered(int id, char16_t key) {
        auto it = platform.hotkeys.registered.find(id);
        return it != platform.hotkeys.registered.end() &&
               it->second == std::string(1, static_cast<char>(key));
    }
};

TEST_F(Hotkeys, TypedCodes) {
    // Letters are stored in upper case; backspace (8), space and full stop empty the box and
    // release the key; everything else is consumed without effect. 0x131 is the dotless i, whose
    // Unicode upper case is a plain I, so the range has to be checked before any such conversion.
    // 0x1F600 does not fit in 16 bits and must not be cut down to another character.
    struct Case {
        int code;
        std::u16string box;
        bool registeredAfter;
    };
    // Each typed into box 0 holding "Q" before.
    const Case cases[] = {
        {'a', u"A", true},  {'Z', u"Z", true}, {'7', u"7", true},   {8, u"", false},
        {' ', u"", false},  {'.', u"", false}, {',', u"Q", true},   {0xE4, u"Q", true},
        {0xC4, u"Q", true}, {1, u"Q", true},   {0x131, u"Q", true}, {0x1F600, u"Q", true},
        {-5, u"Q", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Puts Q back after a row that changed the box. After a row that was ignored, this is a
        // duplicate and does nothing.
        type(0, 'q');
        ASSERT_EQ(hot(0), u"Q");
        EXPECT_EQ(type(0, c.code), 0) << "every character is consumed";
        EXPECT_EQ(hot(0), c.box);
        EXPECT_EQ(platform.hotkeys.registered.count(0) == 1, c.registeredAfter);
        // An emptied box has no first character to look up.
        if (!c.box.empty()) {
            EXPECT_TRUE(registered(0, c.box[0]));
        }
    }
}

TEST_F(Hotkeys, TooltipNamesTheEntryFromOne) {
    type(4, 'k');
    EXPECT_EQ(sv().Hot[4]->toolTip(), u"Press Ctrl+Shift+K to copy the text 5 to your clipboard");
    type(4, 8);
    EXPECT_EQ(sv().Hot[4]->toolTip(), u"No shortcut key has been set");
}

// A duplicate is found whatever its case, in another box or in the same one. The empty log shows
// that the old key was not even released and registered again.
TEST_F(Hotkeys, DuplicatesChangeNothing) {
    type(0, 'a');
    platform.hotkeys.log.clear();
    type(3, 'A');
    type(3, 'a');
    type(0, 'a');
    EXPECT_EQ(hot(3), u"");
    EXPECT_TRUE(platform.hotkeys.log.empty());
}

TEST_F(Hotkeys, ReassignUnregistersFirst) {
    type(2, 'b');
    platform.hotkeys.log.clear();
    type(2, 'c');
    // The id stays the same for the box, so its old key has to be released before the new one is
    // registered under it.
    EXPECT_EQ(platform.hotkeys.log, (std::vector<std::string>{"unregister 2", "register 2 C"}));
}

TEST_F(Hotkeys, HeldElsewhereStillShowsTheCharacterAndSaysSo) {
    platform.hotkeys.heldElsewhere = {"X"};
    type(1, 'x');
    EXPECT_EQ(hot(1), u"X");
    // The box shows X although nothing is registered, so the text of a box alone does not prove
    // that its key works.
    EXPECT_EQ(platform.hotkeys.registered.count(1), 0u);
    EXPECT_EQ(sv().Hot[1]->toolTip(),
              u"Ctrl+Shift+X is taken by another program; type X here again to try once more");
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"Ctrl+Shift+X, so that key does nothing here"),
              std::u16string::npos);
}

TEST_F(Hotkeys, WithdrawAndRestoreOrder) {
    type(0, 'a');
    type(5, '5');
    platform.hotkeys.log.clear();
    sv().noHotkeys->click();
    std::vector<std::string> expected;
    for (int j = 0; j < 8; ++j)
        expected.push_back("unregister " + std::to_string(20 + j));
    for (int i = 0; i < 10; ++i)
        expected.push_back("unregister " + std::to_string(i));
    expected.push_back("unregister 30");
    EXPECT_EQ(platform.hotkeys.log, expected);
    EXPECT_TRUE(platform.hotkeys.registered.empty());
    EXPECT_EQ(hot(0), u"A");

    // Typing while withdrawn changes nothing.
    type(7, 'z');
    EXPECT_EQ(hot(7), u"");

    platform.hotkeys.log.clear();
    sv().noHotkeys->click();
    expected.clear();
    for (int j = 0; j < 8; ++j)
        expected.push_back("register " + std::to_string(20 + j) + " F" + std::to_string(j + 1));
    expected.insert(expected.end(), {"unregister 0", "register 0 A", "unregister 5", "register 5 5",
                                     "register 30 F9"});
    EXPECT_EQ(platform.hotkeys.log, expected);
    EXPECT_EQ(platform.hotkeys.registered.size(), 11u);
}

TEST_F(Hotkeys, IdTableNamesTheEntries) {
    for (int i = 0; i < 10; ++i)
        sv().Text[i]->setText(u"saved" + u16(std::to_string(i)));
    for (int j = 0; j < 8; ++j)
        sv().Recent[j]->setText(u"recent" + u16(std::to_string(j)));
    struct Case {
        int id;
        std::u16string copied; // "" with no Clear: nothing copied
    };
    const Case cases[] = {{0, u"saved0"}, {4, u"saved4"},   {9, u"saved9"},   {10, u""},
                          {19, u""},      {20, u"recent0"}, {22, u"recent2"}, {27, u"recent7"},
                          {28, u""},      {-1, u""},        {1000, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform.clipboard.copyText(u"before");
        platform.hotkeys.pressHotkey(c.id);
        EXPECT_EQ(platform.clipboard.content, c.copied.empty() ? u"before" : c.copied);
    }
}

// The copy empties and fills the clipboard in one operation, tried twice; when both find the
// clipboard held, the user hears which key did not copy.
TEST_F(Hotkeys, CopyReadsTheBoxNowInOneOperationRetriedOnceThenTold) {
    type(4, 'k');
    sv().Text[4]->setText(u"unsaved edit");
    platform.clipboard.log.clear();
    platform.clipboard.busy = 1;
    platform.hotkeys.pressHotkey(4);
    EXPECT_EQ(platform.clipboard.content, u"unsaved edit");
    EXPECT_EQ(platform.clipboard.log,
              (std::vector<std::string>{"setText unsaved edit", "setText unsaved edit"}));
    EXPECT_TRUE(platform.tray.messages.empty());

    const std::pair<int, std::u16string> cases[] = {{4, u"Ctrl+Shift+K"}, {22, u"Ctrl+Shift+F3"}};
    for (const auto& [id, key] : cases) {
        SCOPED_TRACE(id);
        platform.clipboard.copyText(u"kept");
        platform.clipboard.busy = 2;
        platform.tray.messages.clear();
        platform.hotkeys.pressHotkey(id);
        EXPECT_EQ(platform.clipboard.content, u"kept");
        ASSERT_EQ(platform.tray.messages.size(), 1u);
        EXPECT_NE(platform.tray.messages[0].find(key + u" did not copy"), std::u16string::npos);
    }
}

TEST_F(Hotkeys, EmptyEntryLeavesAnEmptyText) {
    platform.clipboard.copyText(u"x");
    platform.hotkeys.pressHotkey(20);
    EXPECT_TRUE(platform.clipboard.formats.count(ClipboardKind::Text));
    EXPECT_EQ(platform.clipboard.content, u"");
}

// Another program holds Ctrl+Shift+F1..F8 and Ctrl+Shift+G before the program starts; the store
// gives entry 2 the key G and entry 3 the key H.
class TakenKeys : public AppFixture {
  protected:
    // The held keys and the stored settings must be in place before start(), which reads the
    // settings and registers the keys.
    void SetUp() override {
        platform.hotkeys.heldElsewhere = {"G"};
        for (int n = 1; n <= 8; ++n)
            platform.hotkeys.heldElsewhere.insert("F" + std::to_string(n));
        auto& values = platform.settings.keys["Software\\ovx\\svlt"];
        // The stored names count from zero: Entry 2 is Hot[2], which the tooltips call "the text
        // 3".
        values["Shortcut Key For Entry 2"] = {kRegSz, "G"};
        values["Shortcut Key For Entry 3"] = {kRegSz, "H"};
        start();
    }
    int type(int box, int code) { return sv().Hot[box]->keyPress(code); }
    std::u16string recentTip(int j, bool taken) {
        std::u16string key = u"Ctrl+Shift+F" + u16(std::to_string(j + 1));
        return taken ? key + u" is taken by another program, so it does not copy this text"
                     : u"Press " + key + u" to copy this text to your clipboard";
    }
    static constexpr char16_t kGTaken[] =
        u"Ctrl+Shift+G is taken by another program; type G here again to try once more";
    static constexpr char16_t kGWorks[] =
        u"Press Ctrl+Shift+G to copy the text 3 to your clipboard";
};

// The File and tray menus show each saved text's key beside its caption, from the store at
// start and as keys are typed and cleared; the caption itself stays as it is.
TEST_F(TakenKeys, TheMenusShowEachTextsKeyBesideItsCaption) {
    const MenuItem& h = *sv().mnuText[3];
    EXPECT_EQ(h.shortcut(), u"Ctrl+Shift+H");
    EXPECT_EQ(h.menuText(), h.caption() + u"\tCtrl+Shift+H");
    EXPECT_EQ(h.caption().find(u'\t'), std::u16string::npos);
    const MenuItem& first = *sv().mnuText[0];
    EXPECT_EQ(first.menuText(), first.caption()) << "no key, nothing beside it";
    const std::u16string caption = first.caption();
    type(0, 'k');
    EXPECT_EQ(first.shortcut(), u"Ctrl+Shift+K");
    EXPECT_EQ(first.caption(), caption);
    type(0, 8);
    EXPECT_EQ(first.shortcut(), u"");
}

TEST_F(TakenKeys, OneBalloonNamesThemAndTheirTooltipsSaySo) {
    ASSERT_EQ(platform.tray.messages.size(), 1u) << "told once, after the icon is in the tray";
    // The message lists the keys in the order they were tried, with Ctrl+Shift written once. At
    // the start the boxes come first, so G leads; after a restore the function keys do.
    EXPECT_NE(platform.tray.messages[0].find(
                  u"Ctrl+Shift+G, F1, F2, F3, F4, F5, F6, F7 and F8, so these keys do nothing"),
              std::u16string::npos);
    EXPECT_EQ(sv().Hot[2]->text(), u"G") << "kept, so the next start tries it again";
    EXPECT_EQ(sv().Hot[2]->toolTip(), kGTaken);
    EXPECT_EQ(sv().Hot[3]->toolTip(), u"Press Ctrl+Shift+H to copy the text 4 to your clipboard");
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(sv().RecentBut[j]->toolTip(), recentTip(j, true));
}

TEST_F(TakenKeys, TheBalloonFitsTheShellsFieldWithEveryKeyTaken) {
    platform.tray.messages.clear();
    const char keys[] = "ABCDEFGHIJ";
    for (int i = 0; i < 10; ++i) {
        platform.hotkeys.heldElsewhere.insert(std::string(1, keys[i]));
        // setText fills the box without going through keyPress, so nothing is registered yet. The
        // two clicks below withdraw and restore, which tries all 18 keys in one go and so gives
        // one message.
        sv().Hot[i]->setText(std::u16string(1, static_cast<char16_t>(keys[i])));
    }
    sv().noHotkeys->click();
    sv().noHotkeys->click();
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    // The fake puts "Snipvault: " in front of the text, and those 11 characters do not count.
    // Staying below 256 leaves room for the closing null.
    EXPECT_LT(platform.tray.messages[0].size() - std::u16string(u"Snipvault: ").size(), 256u);
}

TEST_F(TakenKeys, RetypingATakenKeyTriesItAgain) {
    platform.tray.messages.clear();
    // The same character in the same box is normally a duplicate, but one marked as taken is tried
    // again.
    EXPECT_EQ(type(2, 'g'), 0);
    EXPECT_EQ(sv().Hot[2]->toolTip(), kGTaken);
    ASSERT_EQ(platform.tray.messages.size(), 1u) << "still taken: told again, about G alone";
    EXPECT_NE(platform.tray.messages[0].find(u"Ctrl+Shift+G, so that key"), std::u16string::npos);

    platform.hotkeys.heldElsewhere.erase("G"); // the other program let go
    type(2, 'G');
    EXPECT_EQ(platform.hotkeys.registered.at(2), "G");
    EXPECT_EQ(sv().Hot[2]->toolTip(), kGWorks);
    // Still the one message from before, as a key that registers is not announced.
    EXPECT_EQ(platform.tray.messages.size(), 1u);

    // Once it works, the character is a duplicate like any other.
    platform.hotkeys.log.clear();
    type(2, 'g');
    type(5, 'g');
    EXPECT_TRUE(platform.hotkeys.log.empty());
    EXPECT_EQ(sv().Hot[5]->text(), u"");
}

// Withdrawing clears the taken marks, so the tooltips read as if every key worked, and nothing is
// told. Restoring finds out afresh: F1, let go in the meantime, now registers, and the others are
// marked and named in a single message.
TEST_F(TakenKeys, WithdrawingForgetsTheMarksAndRestoringTriesEveryKey) {
    platform.hotkeys.heldElsewhere.erase("F1");
    platform.tray.messages.clear();
    sv().noHotkeys->click();
    EXPECT_EQ(sv().Hot[2]->toolTip(), kGWorks);
    EXPECT_EQ(sv().RecentBut[1]->toolTip(), recentTip(1, false));
    EXPECT_TRUE(platform.tray.messages.empty());

    sv().noHotkeys->click();
    EXPECT_EQ(platform.hotkeys.registered.at(20), "F1");
    EXPECT_EQ(sv().RecentBut[0]->toolTip(), recentTip(0, false));
    EXPECT_EQ(sv().RecentBut[1]->toolTip(), recentTip(1, true));
    EXPECT_EQ(sv().Hot[2]->toolTip(), kGTaken);
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"Ctrl+Shift+F2, F3, F4, F5, F6, F7, F8 and G,"),
              std::u16string::npos);
}

} // namespace
} // namespace snipvault::test
