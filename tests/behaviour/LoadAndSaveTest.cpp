// What the program does around the storage's load and save: after the load the last text goes
// back on the clipboard and the entries' buttons show the loaded texts; after every save the
// buttons follow the texts; the "Keep ini in same folder" mark is the store's location.
#include "AppFixture.h"

#include <algorithm>

namespace snipvault::test {
namespace {

const std::string kWinStore = "C:\\WINDOWS\\svlt.ini";
const std::string kHereStore = "C:\\HOME\\svlt.ini";
const std::string kLastOnly =
    "[Begin new text entry]\r\nsaved\r\n[Last text on clipboard]\r\nlast\r\n";

bool calledClear(const fake::FakeClipboard& clipboard) {
    for (const auto& call : clipboard.log)
        if (call == "Clear") return true;
    return false;
}

TEST_F(AppFixture, EverythingSavedShowsOnTheButtonsOfTheNextRun) {
    start();
    sv().Text[0]->setText(u"Hello");
    sv().Text[9]->setText(u"two\r\nlines");
    sv().Recent[2]->setText(u"older");
    sv().Recent[0]->setText(u"newest");
    sv().cmdSave->click();

    fake::FakePlatform next;
    next.files.files = platform.files.files;
    next.settings.keys = platform.settings.keys;
    App second(next.ports(), u"");
    ASSERT_TRUE(second.start());
    SvForm& sv2 = second.sv();
    EXPECT_EQ(next.clipboard.content, u"newest") << "put back: the clipboard was empty";
    EXPECT_EQ(sv2.Recent[0]->text(), u"newest");
    EXPECT_TRUE(sv2.TextBut[0]->enabled());
    EXPECT_TRUE(sv2.TextBut[9]->enabled());
    EXPECT_FALSE(sv2.TextBut[1]->enabled());
    EXPECT_TRUE(sv2.RecentBut[2]->enabled());
    EXPECT_TRUE(sv2.RecentBut[0]->enabled());
    EXPECT_FALSE(sv2.RecentBut[1]->enabled());
}

// Slot 0 takes the last text at every start; its button is enabled at once only when the text
// went back on the clipboard, since the buttons are shown between the two.
TEST(PutBack, TheLastTextGoesBackByTheClipboardsFormatSum) {
    const int weights[4] = {1, 2, 4, 8};
    const ClipboardKind formats[4] = {ClipboardKind::Text, ClipboardKind::Bitmap,
                                      ClipboardKind::IndependentBitmap, ClipboardKind::RichText};
    const bool putBack[16] = {true,  false, false, false, false, false, false, false,
                              false, false, true,  true,  true,  true,  true,  true};
    for (int sum = 0; sum < 16; ++sum) {
        fake::FakePlatform platform;
        platform.files.files[kWinStore] = kLastOnly;
        std::set<ClipboardKind> present;
        for (int b = 0; b < 4; ++b)
            if (sum & weights[b]) present.insert(formats[b]);
        platform.clipboard.formats = present;
        platform.clipboard.content = u"theirs";
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        if (putBack[sum]) {
            EXPECT_EQ(platform.clipboard.content, u"last") << sum;
        } else {
            EXPECT_EQ(platform.clipboard.formats, present) << sum;
            EXPECT_EQ(platform.clipboard.content, u"theirs") << sum;
        }
        EXPECT_EQ(app.sv().RecentBut[0]->enabled(), putBack[sum]) << sum;
        EXPECT_EQ(app.sv().Recent[0]->text(), u"last") << sum;
        EXPECT_FALSE(calledClear(platform.clipboard)) << sum;
    }
}

TEST(PutBack, ABusyClipboardSkipsOnlyThePutBack) {
    struct Case {
        const char* name;
        int busy;
        std::set<int> failCalls;
    };
    const Case cases[] = {
        {"the first format test", 1, {}},
        {"the set", 0, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakePlatform platform;
        platform.files.files[kWinStore] = kLastOnly;
        platform.clipboard.busy = c.busy;
        platform.clipboard.failCalls = c.failCalls;
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        EXPECT_TRUE(platform.clipboard.formats.empty());
        EXPECT_FALSE(app.sv().RecentBut[0]->enabled());
        EXPECT_TRUE(app.sv().TextBut[0]->enabled());
        EXPECT_EQ(app.sv().Text[0]->text(), u"saved");
    }
}

TEST_F(AppFixture, AFirstRunPutsItsEmptyLastTextOnTheEmptyClipboard) {
    start();
    EXPECT_EQ(platform.clipboard.formats, std::set<ClipboardKind>{ClipboardKind::Text});
    EXPECT_EQ(platform.clipboard.content, u"");
    EXPECT_EQ(platform.clipboard.log.back(), "setText ");
}

TEST_F(AppFixture, AStoreThatCannotBeHadPutsNothingBack) {
    platform.files.readOnlyFolders = {"C:\\WINDOWS"};
    start();
    EXPECT_TRUE(platform.clipboard.log.empty());
}

// A recent box has no handler that shows its button: the save does.
TEST_F(AppFixture, ASaveKeepsButtonsAndCaptionsInStepWithNonEmptyTexts) {
    start();
    sv().Text[4]->setText(u"Hello world again");
    sv().mnuText[5]->setCaption(u"stale");
    sv().TextBut[5]->setEnabled(true);
    sv().Recent[3]->setText(u"r");
    sv().Recent[0]->setText(u"c");
    sv().Hot[4]->setText(u"H");
    sv().cmdSave->click();
    EXPECT_EQ(sv().mnuText[4]->caption(), u"Hello worl");
    EXPECT_TRUE(sv().TextBut[4]->enabled());
    EXPECT_EQ(sv().mnuText[5]->caption(), u"stale"); // an empty text changes neither
    EXPECT_TRUE(sv().TextBut[5]->enabled());
    EXPECT_TRUE(sv().RecentBut[3]->enabled());
    EXPECT_TRUE(sv().RecentBut[0]->enabled());
    EXPECT_FALSE(sv().RecentBut[1]->enabled());
    const auto& values = platform.settings.keys["Software\\ovx\\svlt"];
    EXPECT_EQ(values.at("Shortcut Key For Entry 4").data, "H");
    EXPECT_EQ(values.at("Keep On Top").data, "True");
}

// The mark shows where the store is: ticked for a store of the user's own in the start folder,
// and after a switch there, whether or not its save worked.
TEST(SameFolderMark, IsTheStoreInUse) {
    struct Case {
        const char* name;
        bool storeHere, foreign, hereIsTheWindowsDirectory;
        bool ticked;
    };
    const Case cases[] = {
        {"no store here", false, false, false, false},
        {"a store here", true, false, false, true},
        {"another user's store here", true, true, false, false},
        {"started in the Windows directory", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakePlatform platform;
        if (c.hereIsTheWindowsDirectory) platform.files.currentDir = "C:\\WINDOWS";
        const std::string here = platform.files.full("svlt.ini");
        if (c.storeHere) platform.files.files[here] = kLastOnly;
        if (c.foreign) platform.files.foreign = {here};
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        MenuItem& item = *app.sv().mnuSameDir;
        EXPECT_EQ(item.checked(), c.ticked);

        platform.files.log.clear();
        item.click();
        EXPECT_EQ(item.checked(), !c.ticked);
        const std::string written = c.ticked ? kWinStore : "svlt.ini";
        const auto firstWrite =
            std::find_if(platform.files.log.begin(), platform.files.log.end(),
                         [](const std::string& line) { return line.rfind("read ", 0) != 0; });
        ASSERT_NE(firstWrite, platform.files.log.end());
        EXPECT_EQ(*firstWrite, "replace " + written);

        platform.files.readOnlyFolders = {"", "C:\\WINDOWS"};
        item.click();
        EXPECT_EQ(item.checked(), c.ticked) << "the mark follows the switch when the save fails";
    }
}

} // namespace
} // namespace snipvault::test
