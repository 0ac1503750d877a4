// The History window: how it is opened, what its rows show, and what its keys and commands do.
#include "AppFixture.h"

#include "history/History.h"
#include "platform/Hotkeys.h"
#include "ui/HistoryForm.h"
#include "ui/HistoryWindow.h"

namespace snipvault::test {
namespace {

using Send = fake::FakeKeystrokes::Send;

constexpr std::int64_t kMin = 60, kHour = 3600, kDay = 86400;
// 2027-01-04 12:00:00 UTC, a Monday.
constexpr std::int64_t kNoon = 1799064000;

TEST(HistoryAge, SaysHowLongAgoInLocalDays) {
    struct Case {
        std::int64_t ago;
        int offset; // the local time's offset from UTC
        const char16_t* shown;
    };
    const Case cases[] = {
        {0, 0, u"now"},
        {59, 0, u"now"},
        {-30, 0, u"now"}, // a clock set back: never a negative age
        {60, 0, u"1 min"},
        {2 * kMin + 59, 0, u"2 min"},
        {59 * kMin, 0, u"59 min"},
        {3 * kHour, 0, u"3 h"},
        {11 * kHour + 59 * kMin, 0, u"11 h"}, // 00:01 the same day
        {12 * kHour + kMin, 0, u"yesterday"}, // 23:59 the day before
        // Two hours ago is the day before where UTC noon is 01:00 local time.
        {2 * kHour, -11 * kHour, u"yesterday"},
        {2 * kHour, 11 * kHour, u"2 h"},
        {4 * kDay, 0, u"4 days"},
        {6 * kDay, 0, u"6 days"},
        {7 * kDay, 0, u"2026-12-28"},
        {366 * kDay, 0, u"2026-01-03"},
        {kNoon - 951782400, 0, u"2000-02-29"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryWindow::ageText(kNoon - c.ago, kNoon, c.offset), c.shown)
            << c.ago << " s ago, offset " << c.offset;
}

TEST(HistoryRow, ShowsTheFirstLineThatIsNotBlank) {
    const std::u16string longLine(200, u'x');
    const std::u16string pairAtCut = std::u16string(119, u'y') + u"\U0001F600" + u"z";
    struct Case {
        std::u16string text;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"Kind regards,\nAnn", u"Kind regards,"},
        {u"\r\n  \n\t  indented\r\nnext", u"indented"},
        {u"a\tb", u"a b"},
        {u"  \n \t", u""},
        {longLine, std::u16string(120, u'x') + u"\u2026"},
        {pairAtCut, std::u16string(119, u'y') + u"\u2026"},
        {u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u6771\u4eac",
         u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u6771\u4eac"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryWindow::rowText(c.text), c.shown) << utf8(c.text);
}

class HistoryUi : public AppFixture {
  public:
    void SetUp() override { start(); }

    History& history() { return app.history(); }
    HistoryForm& window() { return app.historyWindow().form(); }
    // Texts recorded oldest first, a minute apart, so the last is the top row.
    void record(std::initializer_list<const char16_t*> texts) {
        std::int64_t at = now() - 3600;
        for (const char16_t* t : texts)
            history().record(t, at += 60);
    }
    std::int64_t now() { return platform.clock.time; }
    std::vector<std::u16string> rows() {
        std::vector<std::u16string> shown;
        for (const ListBox::Row& r : window().List->rows())
            shown.push_back(r.text);
        return shown;
    }
    bool key(Key k, int shift = 0) { return window().keyDown(focused(), k, shift); }
    Control* focused() { return view(window()).focused; }
    void type(const std::u16string& query) { window().Search->setText(query); }
    std::u16string selectedText() {
        const HistoryEntry* e = app.historyWindow().selectedEntry();
        return e ? e->text : u"(none)";
    }
};

// Every way in opens the same window, shown, with every text, newest first, the first selected
// and the focus in the search box; the menu item shows its key while that is registered.
TEST_F(HistoryUi, OpensFromTheMenuTheKeyAndAnotherStart) {
    record({u"oldest", u"middle", u"newest"});
    EXPECT_EQ(sv().mnuHistory->menuText(), u"&History\u2026\tCtrl+Shift+F9");
    EXPECT_EQ(platform.hotkeys.registered.at(kHistoryId), "F9");
    const std::vector<std::function<void()>> ways = {
        [this] { sv().mnuHistory->click(); },
        [this] { platform.hotkeys.pressHotkey(kHistoryId); },
        [this] { EXPECT_EQ(app.request("history"), "ok"); },
        [this] { EXPECT_EQ(app.request("hotkey F9"), "ok"); },
    };
    for (std::size_t n = 0; n < ways.size(); ++n) {
        SCOPED_TRACE(n);
        if (app.historyWindow().loaded()) {
            type(u"old");
            window().List->setSelected(0);
            window().Hide();
        }
        ways[n]();
        ASSERT_TRUE(window().visible());
        EXPECT_EQ(rows(), (std::vector<std::u16string>{u"newest", u"middle", u"oldest"}));
        EXPECT_EQ(window().Search->text(), u"");
        EXPECT_EQ(window().List->selected(), 0);
        EXPECT_EQ(focused(), window().Search);
        EXPECT_EQ(window().List->rows()[0].note, u"57 min");
    }
    EXPECT_TRUE(window().shownWhereUserIs());
    EXPECT_EQ(window().topmost(), sv().topmost());
    sv().Topper->click();
    window().Hide();
    sv().mnuHistory->click();
    EXPECT_EQ(window().topmost(), sv().topmost()) << "over a main window kept on top or not";

    sv().noHotkeys->click();
    EXPECT_EQ(sv().mnuHistory->menuText(), u"&History\u2026");
    EXPECT_FALSE(platform.hotkeys.registered.count(kHistoryId));
}

TEST_F(HistoryUi, TakenKeyIsToldAndNotShown) {
    platform.hotkeys.heldElsewhere.insert("F9");
    sv().noHotkeys->click();
    platform.tray.messages.clear();
    sv().noHotkeys->click();
    EXPECT_EQ(sv().mnuHistory->shortcut(), u"");
    ASSERT_FALSE(platform.tray.messages.empty());
    EXPECT_NE(platform.tray.messages.back().find(u"F9"), std::u16string::npos);
}

// Typing filters as it goes and a reader hears how many match; the selection moves with Up and
// Down while the focus stays in the search box, and stays on its text while it still shows.
TEST_F(HistoryUi, TypingFiltersAndArrowsMoveTheSelection) {
    record({u"Dear Ann", u"meeting at noon", u"Kind regards, Ann", u"ANNUAL report", u"lunch"});
    sv().mnuHistory->click();
    fake::FakeView& v = view(window());

    type(u"ann");
    EXPECT_EQ(rows(),
              (std::vector<std::u16string>{u"ANNUAL report", u"Kind regards, Ann", u"Dear Ann"}));
    EXPECT_EQ(v.announced.back(), u"3 texts match");
    EXPECT_TRUE(key(Key::Down));
    EXPECT_EQ(selectedText(), u"Kind regards, Ann");
    EXPECT_EQ(focused(), window().Search);
    type(u"ann kind");
    EXPECT_EQ(rows(), std::vector<std::u16string>{u"Kind regards, Ann"});
    EXPECT_EQ(v.announced.back(), u"1 text matches");
    type(u"ann");
    EXPECT_EQ(selectedText(), u"Kind regards, Ann") << "the selection stays on its text";

    EXPECT_TRUE(key(Key::Down));
    EXPECT_TRUE(key(Key::Down));
    EXPECT_EQ(window().List->selected(), 2) << "stops at the last row";
    EXPECT_TRUE(key(Key::PageUp));
    EXPECT_EQ(window().List->selected(), 0);
    EXPECT_TRUE(key(Key::Up));
    EXPECT_EQ(window().List->selected(), 0) << "stops at the first row";
    EXPECT_FALSE(key(Key::Down, kCtrlDown)) << "Ctrl+Down is the box's";

    type(u"zebra");
    EXPECT_TRUE(window().List->rows().empty());
    EXPECT_EQ(window().List->selected(), -1);
    EXPECT_EQ(v.announced.back(), u"No text matches");
    EXPECT_FALSE(window().cmdCopy->enabled());
    EXPECT_TRUE(key(Key::Down)) << "a key on an empty list does nothing";
    EXPECT_TRUE(window().pressEnter(window().Search));
    EXPECT_TRUE(window().visible());
    type(u"");
    EXPECT_EQ(v.announced.back(), u"5 texts");
    EXPECT_TRUE(window().cmdCopy->enabled());
}

// Enter (in the search box or the list) and a double-click copy the selected text and close the
// window; Esc closes it without a copy.
TEST_F(HistoryUi, EnterCopiesAndClosesEscCloses) {
    record({u"first", u"second\nline two", u"third"});
    struct Case {
        const char* how;
        std::function<void(HistoryUi&)> act;
        const char16_t* clipboard;
    };
    const Case cases[] = {
        {"Enter in the search box",
         [](HistoryUi& t) { EXPECT_TRUE(t.window().keyDown(t.window().Search, Key::Enter, 0)); },
         u"second\nline two"},
        {"Enter in the list",
         [](HistoryUi& t) { EXPECT_TRUE(t.window().keyDown(t.window().List, Key::Enter, 0)); },
         u"second\nline two"},
        {"a double-click", [](HistoryUi& t) { t.window().List->activate(); }, u"second\nline two"},
        {"the Copy button", [](HistoryUi& t) { t.window().cmdCopy->click(); }, u"second\nline two"},
        {"Esc", [](HistoryUi& t) { EXPECT_TRUE(t.key(Key::Escape)); }, u"before"},
        {"the close box", [](HistoryUi& t) { t.window().CloseRequested(); }, u"before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        copy(u"before");
        sv().mnuHistory->click();
        ASSERT_TRUE(key(Key::Down));
        c.act(*this);
        EXPECT_EQ(platform.clipboard.content, c.clipboard);
        EXPECT_FALSE(window().visible());
    }
    EXPECT_TRUE(platform.keystrokes.sent.empty()) << "Paste after hotkey is off";
    EXPECT_EQ(view(window()).announced.back(), u"Copied: second");
}

// A text copied while the window is open shows at once; the selection stays on its text.
TEST_F(HistoryUi, OpenWindowFollowsTheHistory) {
    record({u"older", u"newer"});
    sv().mnuHistory->click();
    ASSERT_TRUE(key(Key::Down));
    history().record(u"copied meanwhile", now());
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"copied meanwhile", u"newer", u"older"}));
    EXPECT_EQ(selectedText(), u"older");
    type(u"meanwhile");
    history().record(u"another meanwhile", now());
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"another meanwhile", u"copied meanwhile"}));
}

TEST_F(HistoryUi, HeldClipboardIsToldAndTheWindowStays) {
    record({u"text"});
    sv().mnuHistory->click();
    platform.clipboard.busy = 2;
    window().cmdCopy->click();
    EXPECT_TRUE(window().visible());
    ASSERT_FALSE(platform.desktop.boxes.empty());
    EXPECT_NE(platform.desktop.boxes.back().text.find(u"holding the clipboard"),
              std::u16string::npos);
}

// With "Paste after hotkey" the paste goes to the window that had the focus before the History
// window opened, once it has the focus back; never into a window the user went to meanwhile.
TEST_F(HistoryUi, PastesIntoTheWindowThatHadTheFocus) {
    record({u"paste me"});
    sv().mnuPaste->click();
    ASSERT_TRUE(sv().mnuPaste->checked());
    auto& keys = platform.keystrokes;
    const FocusedWindow editor{7, false, "gedit"}, ours{99, true, "snipvault"},
        terminal{8, false, "xterm"};

    keys.focus = editor;
    sv().mnuHistory->click();
    keys.focus = ours; // the window manager has not given the focus back yet
    window().cmdCopy->click();
    EXPECT_EQ(platform.clipboard.content, u"paste me");
    ASSERT_TRUE(window().PasteTimer.enabled());
    window().PasteTimer.tick();
    EXPECT_TRUE(keys.sent.empty());
    keys.focus = std::nullopt;
    window().PasteTimer.tick();
    EXPECT_TRUE(keys.sent.empty());
    keys.focus = editor;
    window().PasteTimer.tick();
    EXPECT_EQ(keys.sent, (std::vector<Send>{Send{PasteKeys::CtrlV, 7}}));
    EXPECT_FALSE(window().PasteTimer.enabled());

    keys.sent.clear();
    keys.focus = editor;
    sv().mnuHistory->click();
    window().cmdCopy->click();
    keys.focus = terminal;
    window().PasteTimer.tick();
    EXPECT_TRUE(keys.sent.empty()) << "the user went elsewhere";
    EXPECT_FALSE(window().PasteTimer.enabled());

    // A window that never gets the focus back is given up after a while.
    keys.focus = editor;
    sv().mnuHistory->click();
    window().cmdCopy->click();
    keys.focus = ours;
    for (int n = 0; n < 100 && window().PasteTimer.enabled(); ++n)
        window().PasteTimer.tick();
    EXPECT_FALSE(window().PasteTimer.enabled());
    EXPECT_TRUE(keys.sent.empty());
}

// Delete removes the selected text from the list and the history, the selection staying on its
// row; in the search box Delete is the box's while it holds words.
TEST_F(HistoryUi, DeleteRemovesTheSelectedText) {
    record({u"a1", u"a2", u"a3", u"b"});
    sv().mnuHistory->click();
    ASSERT_TRUE(key(Key::Down));
    EXPECT_TRUE(window().keyDown(window().List, Key::Delete, 0));
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"b", u"a2", u"a1"}));
    EXPECT_EQ(selectedText(), u"a2");
    EXPECT_EQ(view(window()).announced.back(), u"Deleted. 3 texts");

    EXPECT_TRUE(key(Key::Delete)) << "the search box is empty";
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"b", u"a1"}));

    type(u"a");
    EXPECT_FALSE(key(Key::Delete)) << "Delete edits the words";
    EXPECT_EQ(rows(), std::vector<std::u16string>{u"a1"});
    window().cmdDelete->click();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(view(window()).announced.back(), u"Deleted. No text matches");
    window().cmdDelete->click(); // nothing selected: nothing happens
    ASSERT_EQ(history().entries().size(), 1u);
    EXPECT_EQ(history().entries()[0].text, u"b");
}

TEST_F(HistoryUi, ClearAsksFirst) {
    record({u"one", u"two"});
    sv().mnuHistory->click();
    platform.desktop.answers = {Choice::No};
    window().cmdClear->click();
    EXPECT_EQ(history().entries().size(), 2u);
    ASSERT_EQ(platform.desktop.boxes.size(), 1u);
    EXPECT_EQ(platform.desktop.boxes[0].choices, Choices::YesNo);
    platform.desktop.answers = {Choice::Yes};
    window().cmdClear->click();
    EXPECT_TRUE(history().entries().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(window().cmdClear->enabled());
    window().cmdClear->click();
    EXPECT_EQ(platform.desktop.boxes.size(), 2u) << "nothing to clear, nothing asked";
}

// "Make saved text..." offers the ten slots with what each holds; a slot that holds another text
// is replaced only when the user says so.
TEST_F(HistoryUi, MakeSavedTextPutsTheTextInTheSlotPicked) {
    sv().Text[1]->setText(u"kept text\nsecond line");
    record({u"for slot three", u"for slot two"});
    sv().mnuHistory->click();
    window().cmdMakeSaved->click();
    const auto& popup = view(window()).popups.back();
    ASSERT_EQ(popup.size(), 10u);
    EXPECT_EQ(popup[0], u"&1  [No Text]");
    EXPECT_EQ(popup[1], u"&2  kept text");
    EXPECT_EQ(popup[9], u"&0  [No Text]");

    platform.desktop.answers = {Choice::No};
    window().mnuSlot[1]->click();
    EXPECT_EQ(sv().Text[1]->text(), u"kept text\nsecond line");
    platform.desktop.answers = {Choice::Yes};
    window().mnuSlot[1]->click();
    EXPECT_EQ(sv().Text[1]->text(), u"for slot two");
    EXPECT_TRUE(sv().TextBut[1]->enabled());
    EXPECT_EQ(sv().mnuText[1]->caption().rfind(u"for slot", 0), 0u) << "the menus follow";

    const std::size_t asked = platform.desktop.boxes.size();
    ASSERT_TRUE(key(Key::Down));
    window().mnuSlot[2]->click();
    EXPECT_EQ(sv().Text[2]->text(), u"for slot three");
    EXPECT_EQ(platform.desktop.boxes.size(), asked) << "an empty slot takes it without a question";
    EXPECT_EQ(view(window()).announced.back(), u"Saved text 3: for slot three");
    EXPECT_TRUE(window().visible());
}

TEST_F(HistoryUi, SaysWhereTheHistoryIsKept) {
    struct Case {
        History::Keeping keeping;
        const char16_t* says; // nullptr: the line is hidden
    };
    const Case cases[] = {
        {History::Keeping::RunOnly, u"Kept for this run only"},
        {History::Keeping::Off, u"The history is off"},
        {History::Keeping::File, nullptr},
    };
    for (const Case& c : cases) {
        history().setKeeping(c.keeping);
        sv().mnuHistory->click();
        const Label& note = *window().Note;
        if (c.says) {
            EXPECT_TRUE(note.visible());
            EXPECT_EQ(note.caption().rfind(c.says, 0), 0u) << utf8(note.caption());
        } else {
            EXPECT_FALSE(note.visible());
        }
        window().Hide();
    }
}

TEST_F(HistoryUi, QuitUnloadsTheWindow) {
    sv().mnuHistory->click();
    ASSERT_TRUE(app.historyWindow().loaded());
    EXPECT_TRUE(app.quit());
    EXPECT_FALSE(app.historyWindow().loaded());
    EXPECT_EQ(
        std::count(platform.desktop.log.begin(), platform.desktop.log.end(), "detach History"), 1);
    sv().mnuHistory->click();
    EXPECT_FALSE(app.historyWindow().loaded()) << "nothing opens once the program ends";
}

} // namespace
} // namespace snipvault::test
