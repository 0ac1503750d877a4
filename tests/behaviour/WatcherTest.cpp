#include "AppFixture.h"

#include <algorithm>
#include <functional>

namespace snipvault::test {
namespace {

class Watcher : public AppFixture {
  protected:
    void SetUp() override { start(); }
    Picture trayIcon() { return platform.tray.current.icon; }
    int saves() {
        int n = 0;
        for (auto& line : platform.files.log)
            n += line.rfind("replace", 0) == 0;
        return n;
    }
};

TEST_F(Watcher, WorkedExample) {
    sv().Text[0]->setText(u"alpha");
    struct Row {
        std::u16string clipboard;
        std::u16string slot0, slot1, slot2;
        Picture picture;
        int savesAfter;
    };
    const Row rows[] = {
        {u"green", u"green", u"", u"", Picture::Alert, 1},
        {u"alpha", u"alpha", u"green", u"", Picture::Alert, 2},
        {u"pear", u"pear", u"green", u"", Picture::Alert, 3},
        {u"pear", u"pear", u"green", u"", Picture::Normal, 3},
    };
    const int savesBefore = saves();
    for (const Row& row : rows) {
        SCOPED_TRACE(utf8(row.clipboard));
        copy(row.clipboard);
        tick();
        EXPECT_EQ(recent(0), row.slot0);
        EXPECT_EQ(recent(1), row.slot1);
        EXPECT_EQ(recent(2), row.slot2);
        EXPECT_EQ(sv().Current->text(), row.clipboard);
        EXPECT_EQ(trayIcon(), row.picture);
        EXPECT_EQ(saves() - savesBefore, row.savesAfter);
    }
    EXPECT_TRUE(sv().RecentBut[0]->enabled());
    EXPECT_TRUE(sv().RecentBut[1]->enabled());
    EXPECT_FALSE(sv().RecentBut[2]->enabled());
}

TEST_F(Watcher, LengthLimitIsInclusive) {
    copy(u"before");
    tick();
    copy(std::u16string(65537, u'x'));
    tick();
    EXPECT_EQ(sv().Current->text(), u"before");
    EXPECT_EQ(recent(0), u"before");
    EXPECT_EQ(trayIcon(), Picture::Alert) << "a pending alert stays";

    copy(std::u16string(65536, u'x'));
    tick();
    EXPECT_EQ(sv().Current->text().size(), 65536u);
    EXPECT_EQ(recent(0).size(), 65536u);
}

TEST_F(Watcher, NoTextEmptiesCurrentOnlyAndTextComesBackAsNew) {
    copy(u"one");
    tick();
    tick();
    ASSERT_EQ(trayIcon(), Picture::Normal);
    platform.clipboard.copyFormats({ClipboardKind::Bitmap});
    tick();
    EXPECT_EQ(sv().Current->text(), u"");
    EXPECT_EQ(recent(0), u"one");
    EXPECT_EQ(trayIcon(), Picture::Normal);

    // "one" is no longer covered by anything but slot 0 itself: the list shifts.
    copy(u"one");
    tick();
    EXPECT_EQ(recent(0), u"one");
    EXPECT_EQ(recent(1), u"one");
    EXPECT_EQ(trayIcon(), Picture::Alert);
}

TEST_F(Watcher, EmptyTextIsNewWhenCurrentIsNot) {
    copy(u"word");
    tick();
    copy(u"");
    tick();
    EXPECT_EQ(sv().Current->text(), u"");
    EXPECT_EQ(recent(0), u"");
    EXPECT_EQ(recent(1), u"word");
    EXPECT_EQ(trayIcon(), Picture::Alert);
}

TEST_F(Watcher, FullListDropsSlot7) {
    for (int i = 0; i < 10; ++i)
        sv().Text[i]->setText(u"saved" + u16(std::to_string(i)));
    for (int i = 0; i < 9; ++i) {
        copy(u"r" + u16(std::to_string(i)));
        tick();
    }
    // r0 fell off the end; slot 0 holds the newest.
    EXPECT_EQ(recent(0), u"r8");
    EXPECT_EQ(recent(7), u"r1");
}

TEST_F(Watcher, TypingIntoCurrentMakesTheClipboardNewAgain) {
    copy(u"text");
    tick();
    sv().Current->setText(u"typed");
    tick();
    EXPECT_EQ(sv().Current->text(), u"text");
    EXPECT_EQ(recent(0), u"text");
    EXPECT_EQ(recent(1), u"text");
}

TEST_F(Watcher, SavesOnlyNewTextsWhileTheOptionIsOn) {
    sv().SaveEach->setChecked(false);
    const int before = saves();
    copy(u"a");
    tick();
    EXPECT_EQ(saves(), before);
    sv().SaveEach->setChecked(true);
    tick();
    EXPECT_EQ(saves(), before) << "no new text, no save";
    copy(u"b");
    tick();
    EXPECT_EQ(saves(), before + 1);
}

// A tick makes two clipboard calls, the format test and the one read of the text, which every
// later step of the tick uses; either may fail while another program holds the clipboard open.
TEST_F(Watcher, HeldOpenAtEachCall) {
    struct Case {
        const char* name;
        int failingCall;
        std::vector<std::string> calls;
        Picture picture;
    };
    const Case cases[] = {
        {"format test", 1, {"holds text"}, Picture::Normal},
        {"text read", 2, {"holds text", "text"}, Picture::Normal},
        {"no such call", 3, {"holds text", "text"}, Picture::Alert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copy(u"old");
        tick();
        tick();
        ASSERT_EQ(trayIcon(), Picture::Normal);
        copy(u"new");
        platform.clipboard.calls = 0;
        platform.clipboard.log.clear();
        platform.clipboard.failCalls = {c.failingCall};
        tick();
        platform.clipboard.failCalls.clear();
        EXPECT_EQ(platform.clipboard.log, c.calls);
        const std::u16string taken = c.picture == Picture::Alert ? u"new" : u"old";
        EXPECT_EQ(sv().Current->text(), taken);
        EXPECT_EQ(recent(0), taken);
        EXPECT_EQ(trayIcon(), c.picture);
    }
}

// Reading a text can mean a round trip to its owner and a copy of up to the length limit: a tick
// reads it once, whatever it finds.
TEST_F(Watcher, OneReadOfTheTextATick) {
    struct Case {
        const char* name;
        std::function<void(fake::FakeClipboard&)> prepare;
        int reads;
    };
    const Case cases[] = {
        {"new text", [](fake::FakeClipboard& c) { c.copyText(u"fresh"); }, 1},
        {"the same text again", [](fake::FakeClipboard&) {}, 1},
        {"over-long", [](fake::FakeClipboard& c) { c.copyText(std::u16string(65537, u'x')); }, 1},
        {"secret",
         [](fake::FakeClipboard& c) {
             c.copyText(u"hunter2");
             c.isPrivate = true;
         },
         1},
        {"no text", [](fake::FakeClipboard& c) { c.copyFormats({ClipboardKind::Bitmap}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(platform.clipboard);
        platform.clipboard.log.clear();
        tick();
        EXPECT_EQ(std::count(platform.clipboard.log.begin(), platform.clipboard.log.end(), "text"),
                  c.reads);
    }
}

TEST_F(Watcher, PrivateTextIsIgnoredLikeAnOverlongOne) {
    copy(u"public");
    tick();
    platform.clipboard.copyText(u"hunter2");
    platform.clipboard.isPrivate = true;
    const int before = saves();
    tick();
    EXPECT_EQ(sv().Current->text(), u"public");
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(recent(i), u"hunter2");
    EXPECT_EQ(saves(), before);
    EXPECT_EQ(trayIcon(), Picture::Alert);

    copy(u"after");
    tick();
    EXPECT_EQ(recent(0), u"after");
}

class CopyActions : public Watcher {};

TEST_F(CopyActions, ButtonCopiesAndTakesTheTextAtOnce) {
    sv().Text[2]->setText(u"saved");
    sv().TextBut[2]->click();
    EXPECT_EQ(platform.clipboard.content, u"saved");
    EXPECT_EQ(sv().Current->text(), u"saved");
    EXPECT_EQ(recent(0), u"saved");
}

TEST_F(CopyActions, RecentButtonOfADifferentTextStandsTwice) {
    for (auto t : {u"a", u"b", u"c", u"d"}) {
        copy(t);
        tick();
    }
    // slots: d c b a
    sv().RecentBut[3]->click();
    EXPECT_EQ(recent(0), u"a");
    EXPECT_EQ(recent(4), u"a");
}

TEST_F(CopyActions, RecentButtonOfCurrentOnlyClearsTheAlert) {
    copy(u"x");
    tick();
    ASSERT_EQ(trayIcon(), Picture::Alert);
    sv().RecentBut[0]->click();
    EXPECT_EQ(trayIcon(), Picture::Normal);
    EXPECT_EQ(recent(1), u"");
}

// The clipboard is emptied and filled in one operation: no clear beside the setText, so no other
// program can take the clipboard between the two and leave it empty.
TEST_F(CopyActions, ButtonCopiesInOneOperationAndRetriesOnce) {
    sv().Text[0]->setText(u"first");
    platform.clipboard.calls = 0;
    platform.clipboard.log.clear();
    platform.clipboard.failCalls = {1}; // the first setText
    sv().TextBut[0]->click();
    EXPECT_EQ(platform.clipboard.log,
              (std::vector<std::string>{"setText first", "setText first", "holds text", "text"}));
    EXPECT_EQ(recent(0), u"first");
    EXPECT_TRUE(platform.tray.messages.empty());

    // Two failures: the copy gives up and the user hears why.
    platform.clipboard.busy = 2;
    sv().Text[0]->setText(u"second");
    sv().TextBut[0]->click();
    EXPECT_EQ(platform.clipboard.content, u"first");
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"holding the clipboard"), std::u16string::npos);
}

TEST_F(CopyActions, FormatTestFailureIsRetriedByTheButton) {
    sv().Text[0]->setText(u"t");
    platform.clipboard.calls = 0;
    platform.clipboard.failCalls = {2}; // holds of the first watcher run
    sv().TextBut[0]->click();
    EXPECT_EQ(sv().Current->text(), u"t");
}

TEST_F(CopyActions, MenuCopyWaitsForTheNextTick) {
    sv().Text[5]->setText(u"menu");
    platform.clipboard.busy = 1; // the first set fails; the second lands
    sv().mnuText[5]->click();
    EXPECT_EQ(platform.clipboard.content, u"menu");
    EXPECT_EQ(sv().Current->text(), u"");
    tick();
    EXPECT_EQ(sv().Current->text(), u"menu");
}

TEST_F(CopyActions, EmptyEntryMenuCopiesAnEmptyText) {
    copy(u"something");
    sv().mnuText[9]->click();
    EXPECT_TRUE(platform.clipboard.formats.count(ClipboardKind::Text));
    EXPECT_EQ(platform.clipboard.content, u"");
}

TEST(Presentation, SavedEntryFollowsItsText) {
    struct Case {
        std::u16string text, caption;
        bool enabled;
    };
    const Case cases[] = {
        {u"twelve chars", u"twelve cha", true},
        {u"ten chars!", u"ten chars!", true},
        {u"\r\nleading", u"\r\nleading", true},
        {u"a&b", u"a&b", true},
        {u"", u"[No Text]", false},
        // A character of two units at units 9 and 10, 10 and 11 (taken whole), 11 and 12.
        {u"Saved K \U0001F600 text", u"Saved K \U0001F600", true},
        {u"Saved K  \U0001F600 text", u"Saved K  \U0001F600", true},
        {u"Saved K   \U0001F600 text", u"Saved K   ", true},
        {u"Saved K  \U0001F600", u"Saved K  \U0001F600", true},
        // A half that belongs to no character is cut as any unit.
        {u"Saved K  \xD83Dtext", u"Saved K  \xD83D", true},
    };
    fake::FakePlatform platform;
    App app(platform.ports(), u"");
    ASSERT_TRUE(app.start());
    for (const Case& c : cases) {
        app.sv().Text[3]->setText(u"x");
        app.sv().Text[3]->setText(c.text);
        EXPECT_EQ(app.sv().mnuText[3]->caption(), c.caption);
        EXPECT_EQ(app.sv().TextBut[3]->enabled(), c.enabled);
        EXPECT_EQ(app.sv().TextBut[3]->toolTip(), c.text);
        EXPECT_TRUE(app.sv().mnuText[3]->enabled());
    }
}

TEST_F(Watcher, RecentButtonStaysEnabledWhenEmptied) {
    copy(u"x");
    tick();
    sv().Recent[0]->setText(u"");
    tick();
    EXPECT_TRUE(sv().RecentBut[0]->enabled());
}

TEST_F(Watcher, TrayAddedOnceWithItsTip) {
    sv().Show();
    sv().activated();
    EXPECT_TRUE(platform.tray.shown);
    EXPECT_EQ(platform.tray.current.tip, u"Snipvault");
    EXPECT_EQ(platform.tray.current.id, 1);
    EXPECT_EQ(std::count(platform.tray.log.begin(), platform.tray.log.end(), "add"), 1);
}

// The message loop runs the tick a change notice asked for, when one is pending.
void runSoonTick(SvForm& sv) {
    sv.Timer1.soonDue();
}

TEST_F(Watcher, EveryChangeToldOfIsTakenBeforeTheNextSecond) {
    int asks = 0;
    sv().Timer1.SoonAsked = [&asks] { ++asks; };
    copy(u"one");
    EXPECT_EQ(asks, 1);
    runSoonTick(sv());
    copy(u"two");
    runSoonTick(sv());
    tick(); // the second's own tick finds nothing new
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(recent(0), u"two");
    EXPECT_EQ(recent(1), u"one");
    EXPECT_EQ(recent(2), u"");
    EXPECT_EQ(sv().Current->text(), u"two");
}

// Asked-for ticks gather notices for a moment, come at most four a second, and after a tick
// that took long wait as many times its cost, so that under a flood on a busy machine they leave
// the loop free most of the time.
TEST(SoonTick, WaitsForTheGapAndForWhatTheLastTickCost) {
    struct Case {
        long long sinceLast, lastCost;
        int delay;
    };
    const Case cases[] = {
        {1000, 0, Timer::kSoonDelayMs}, // long after the last: only the gathering moment
        {0, 0, Timer::kSoonGapMs},      // right after one: the whole gap
        {100, 10, Timer::kSoonGapMs - 100},
        {240, 0, Timer::kSoonDelayMs}, // never less than the gathering moment
        {0, 200, 5 * 200},             // a slow tick: five times its cost from its start
        {600, 200, 400},
        {2000, 200, Timer::kSoonDelayMs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timer::soonDelay(c.sinceLast, c.lastCost), c.delay)
            << c.sinceLast << " ms since, " << c.lastCost << " ms cost";
}

TEST_F(Watcher, AFloodOfNoticesGivesOneTickWhileItIsPending) {
    int asks = 0;
    sv().Timer1.SoonAsked = [&asks] { ++asks; };
    auto reads = [this] {
        return std::count(platform.clipboard.log.begin(), platform.clipboard.log.end(),
                          "holds text");
    };
    const auto readsBefore = reads();
    for (int i = 0; i < 1000; ++i)
        copy(u"flood " + u16(std::to_string(i)));
    EXPECT_EQ(asks, 1);
    runSoonTick(sv());
    runSoonTick(sv()); // nothing pending: no tick
    EXPECT_EQ(reads() - readsBefore, 1);
    EXPECT_EQ(recent(0), u"flood 999");
    EXPECT_EQ(recent(1), u"");
    copy(u"after");
    EXPECT_EQ(asks, 2) << "a notice after the tick asks again";
}

} // namespace
} // namespace snipvault::test
