#include "AppFixture.h"

#include "hotkeys/HotkeyIds.h"

namespace snipvault::test {
namespace {

class Hotkeys : public AppFixture {
  protected:
    void SetUp() override { start(); }
    int type(int box, int code) { return sv().Hot[box]->keyPress(code); }
    std::u16string hot(int box) { return sv().Hot[box]->text(); }
    bool registered(int id, unsigned vk) {
        auto it = platform.hotkeys.registered.find(id);
        return it != platform.hotkeys.registered.end() && it->second == vk;
    }
};

TEST_F(Hotkeys, TypedCodes) {
    struct Case {
        int code;
        std::u16string box;
        bool registeredAfter;
    };
    // Each typed into box 0 holding "Q" before.
    const Case cases[] = {
        {'a', u"A", true},    {'Z', u"Z", true},    {'7', u"7", true},   {8, u"", false},
        {' ', u"", false},    {'.', u"", false},    {',', u"Q", true},   {0xE4, u"Q", true},
        {0xC4, u"Q", true},   {1, u"Q", true},      {0x131, u"Q", true}, {0x1F600, u"Q", true},
        {-5, u"Q", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        type(0, 'q');
        ASSERT_EQ(hot(0), u"Q");
        EXPECT_EQ(type(0, c.code), 0) << "every character is consumed";
        EXPECT_EQ(hot(0), c.box);
        EXPECT_EQ(platform.hotkeys.registered.count(0) == 1, c.registeredAfter);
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
    EXPECT_EQ(platform.hotkeys.log, (std::vector<std::string>{"unregister 2", "register 2 67"}));
}

TEST_F(Hotkeys, HeldElsewhereStillShowsTheCharacter) {
    platform.hotkeys.heldElsewhere = {'X'};
    type(1, 'x');
    EXPECT_EQ(hot(1), u"X");
    EXPECT_EQ(platform.hotkeys.registered.count(1), 0u);
}

TEST_F(Hotkeys, WithdrawAndRestoreOrder) {
    type(0, 'a');
    type(5, '5');
    platform.hotkeys.log.clear();
    sv().noHotkeys->click();
    std::vector<std::string> expected;
    for (int j = 0; j < 8; ++j) expected.push_back("unregister " + std::to_string(20 + j));
    for (int i = 0; i < 10; ++i) expected.push_back("unregister " + std::to_string(i));
    EXPECT_EQ(platform.hotkeys.log, expected);
    EXPECT_TRUE(platform.hotkeys.registered.empty());
    EXPECT_EQ(hot(0), u"A");

    // Typing while withdrawn changes nothing.
    type(7, 'z');
    EXPECT_EQ(hot(7), u"");

    platform.hotkeys.log.clear();
    sv().noHotkeys->click();
    expected.clear();
    for (int j = 0; j < 8; ++j) expected.push_back("register " + std::to_string(20 + j) + " " + std::to_string(112 + j));
    expected.insert(expected.end(), {"unregister 0", "register 0 65", "unregister 5", "register 5 53"});
    EXPECT_EQ(platform.hotkeys.log, expected);
    EXPECT_EQ(platform.hotkeys.registered.size(), 10u);
}

TEST_F(Hotkeys, IdTableNamesTheEntries) {
    for (int i = 0; i < 10; ++i) sv().Text[i]->setText(u"saved" + u16(std::to_string(i)));
    for (int j = 0; j < 8; ++j) sv().Recent[j]->setText(u"recent" + u16(std::to_string(j)));
    struct Case {
        long id;
        std::u16string copied; // "" with no Clear: nothing copied
    };
    const Case cases[] = {{0, u"saved0"},   {4, u"saved4"},   {9, u"saved9"},  {10, u""},
                          {19, u""},        {20, u"recent0"}, {22, u"recent2"}, {27, u"recent7"},
                          {28, u""},        {-1, u""},        {1000, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform.clipboard.copyText(u"before");
        platform.hotkeys.passedOn.clear();
        platform.hotkeys.ownResult = 42;
        EXPECT_EQ(platform.hotkeys.pressHotkey(static_cast<int>(c.id)), 42);
        EXPECT_EQ(platform.clipboard.text, c.copied.empty() ? u"before" : c.copied);
        ASSERT_EQ(platform.hotkeys.passedOn.size(), 1u) << "every message goes on";
        EXPECT_EQ(platform.hotkeys.passedOn[0].msg, kWmHotkey);
    }
}

TEST_F(Hotkeys, CopyReadsTheBoxNowAndRetriesOnce) {
    sv().Text[4]->setText(u"unsaved edit");
    platform.clipboard.busy = 1;
    platform.hotkeys.pressHotkey(4);
    EXPECT_EQ(platform.clipboard.text, u"unsaved edit");

    platform.clipboard.copyText(u"kept");
    platform.clipboard.busy = 2;
    platform.hotkeys.passedOn.clear();
    platform.hotkeys.pressHotkey(4);
    EXPECT_EQ(platform.clipboard.text, u"kept");
    EXPECT_EQ(platform.hotkeys.passedOn.size(), 1u);
}

TEST_F(Hotkeys, EmptyEntryLeavesAnEmptyText) {
    platform.clipboard.copyText(u"x");
    platform.hotkeys.pressHotkey(20);
    EXPECT_TRUE(platform.clipboard.formats.count(kFormatText));
    EXPECT_EQ(platform.clipboard.text, u"");
}

TEST_F(Hotkeys, OtherMessagesPassUnchanged) {
    platform.hotkeys.send(kWmMouseMove, 1, 513);
    ASSERT_EQ(platform.hotkeys.passedOn.size(), 1u);
    EXPECT_EQ(platform.hotkeys.passedOn[0].wParam, 1u);
    EXPECT_EQ(platform.hotkeys.passedOn[0].lParam, 513);
}

} // namespace
} // namespace snipvault::test
