#include "AppFixture.h"

#include <algorithm>

namespace snipvault::test {
namespace {

using Log = std::vector<std::string>;

std::string settingsKey() {
    return "Software\\ovx\\svlt";
}

class Startup : public AppFixture {
  protected:
    // Has an effect on the program only when called before start(), which loads the settings.
    void setting(const std::string& name, const std::string& value) {
        platform.settings.keys[settingsKey()][name] = {kRegSz, value};
    }
    // Writes a store with empty entries and the given last text. Ten text entries fill the ten
    // slots, but only seven recent entries are needed for eight boxes, because Recent[0] takes the
    // last text.
    void storeCurrent(const std::string& lastText) {
        std::string file;
        for (int i = 0; i < 10; ++i)
            file += "[Begin new text entry]\r\n\r\n";
        for (int i = 0; i < 7; ++i)
            file += "[Begin new recent entry]\r\n\r\n";
        file += "[Last text on clipboard]\r\n" + lastText + "\r\n";
        platform.files.files["C:\\WINDOWS\\svlt.ini"] = file;
    }
    long indexOf(const Log& log, const std::string& line) {
        auto it = std::find(log.begin(), log.end(), line);
        // A line that is not in the log gives -1.
        return it == log.end() ? -1 : it - log.begin();
    }
};

TEST_F(Startup, ListensForPressesBeforeAnyRegistration) {
    setting("Shortcut Key For Entry 3", "K");
    start();
    const Log& log = platform.hotkeys.log;
    ASSERT_EQ(log.front(), "listen");
    EXPECT_LT(indexOf(log, "register 3 K"), indexOf(log, "register 20 F1"));
    EXPECT_EQ(platform.hotkeys.registered.size(), 10u); // with F9, the History window's
    EXPECT_EQ(sv().Hot[3]->toolTip(), u"Press Ctrl+Shift+K to copy the text 4 to your clipboard");
}

TEST_F(Startup, NothingRegisteredWhileHotkeysAreWithdrawn) {
    setting("Don't Use Hotkeys", "True");
    setting("Shortcut Key For Entry 0", "A");
    start();
    // Withdrawn hotkeys stop the registrations only: the program still listens, and the stored
    // character still loads into its box.
    EXPECT_EQ(platform.hotkeys.log, Log{"listen"});
    EXPECT_EQ(sv().Hot[0]->text(), u"A");
    EXPECT_EQ(sv().Hot[0]->toolTip(), u"No shortcut key has been set");
    // The recent texts' tooltips name their F key even now, unlike the tooltip of the character
    // box above.
    EXPECT_EQ(sv().RecentBut[7]->toolTip(),
              u"Press Ctrl+Shift+F8 to copy this text to your clipboard");
}

TEST_F(Startup, ButtonsGetTheirTooltipsAndPictures) {
    storeCurrent("last");
    platform.files.files["C:\\WINDOWS\\svlt.ini"].replace(0, 24, "[Begin new text entry]\r\nhello");
    platform.clipboard.copyText(u"on the clipboard");
    start();
    EXPECT_EQ(sv().TextBut[0]->toolTip(), u"hello");
    EXPECT_EQ(sv().TextBut[1]->toolTip(), u"");
    EXPECT_EQ(sv().TextBut[9]->picture(), Picture::Copy);
    EXPECT_EQ(sv().RecentBut[0]->toolTip(),
              u"Press Ctrl+Shift+F1 to copy this text to your clipboard");
    EXPECT_EQ(sv().RecentBut[0]->picture(), Picture::Copy);
    EXPECT_EQ(sv().Recent[0]->text(), u"last");
    EXPECT_EQ(platform.clipboard.content, u"on the clipboard");
}

TEST_F(Startup, ShowsTheWindowAndAddsTheTrayIcon) {
    start();
    EXPECT_TRUE(sv().visible());
    EXPECT_TRUE(platform.tray.shown);
    // The editor is made at start-up but stays hidden, and it takes its icon from the main window.
    EXPECT_TRUE(forms().textEditLoaded());
    EXPECT_FALSE(forms().TextEdit().visible());
    EXPECT_EQ(forms().TextEdit().icon(), sv().icon());
}

TEST_F(Startup, AbsurdStoredGeometryLeavesTheProgramUsable) {
    // Both positions lie beyond the range of a single-precision number, which ends near 3.4e38,
    // and the editor's sizes are negative or no number at all. None of them may stop the start or
    // leave a window out of reach.
    setting("Main X", "1e39");
    setting("Main Y", "-7e38");
    setting("Text Edit W", "-5");
    setting("Text Edit H", "abc");
    start();
    EXPECT_EQ(forms().TextEdit().rect().width, 3230) << "the editor's minimum holds";
    EXPECT_EQ(forms().TextEdit().rect().height, 2000);
    sv().Hide();
    // The main window's place is checked after it comes back from the tray: it then stands near
    // the lower right corner, 6030 from the right edge and 5790 from the bottom, and not at the
    // stored position.
    platform.tray.click(TrayClick::LeftDown);
    EXPECT_EQ(sv().rect().left, platform.desktop.width - 6030);
    EXPECT_EQ(sv().rect().top, platform.desktop.height - 5790);
}

TEST_F(Startup, SecondInstanceTouchesNothing) {
    platform.desktop.otherInstance = true;
    // A store in the start folder would be used by a normal start, so it shows that the second
    // instance neither rewrites it nor adds another file.
    platform.files.files["svlt.ini"] = "stored";
    EXPECT_FALSE(app.start());
    EXPECT_EQ(platform.files.files.size(), 1u);
    EXPECT_EQ(platform.files.files.begin()->second, "stored");
    EXPECT_TRUE(platform.settings.writes.empty());
    EXPECT_TRUE(platform.hotkeys.log.empty());
    EXPECT_TRUE(platform.clipboard.log.empty());
    EXPECT_FALSE(platform.tray.shown);
    EXPECT_FALSE(sv().visible());
}

// Starts the program with no stored data. No entry has a hotkey character then, so only the eight
// F keys are registered.
class Shutdown : public AppFixture {
  protected:
    void SetUp() override { start(); }
};

TEST_F(Shutdown, CloseBoxOnlyHides) {
    sv().CloseRequested();
    EXPECT_FALSE(sv().visible());
    EXPECT_TRUE(forms().svLoaded());
    EXPECT_TRUE(platform.tray.shown);
    EXPECT_FALSE(platform.desktop.quitCalled);
    EXPECT_EQ(platform.hotkeys.registered.size(), 9u);
}

TEST_F(Shutdown, MinimizeHides) {
    sv().setWindowState(WindowState::Minimized);
    EXPECT_FALSE(sv().visible());
    // Shown again in between, so that the second check starts from a visible window and tests the
    // button alone.
    sv().Show();
    sv().Minimizer->click();
    EXPECT_FALSE(sv().visible());
}

TEST_F(Shutdown, WithoutATrayTheWindowStaysMinimized) {
    // The tray is taken away after the start, so the program has to ask for it when it is about to
    // hide. Without an icon a hidden window could not be clicked back, so it is minimized instead.
    platform.tray.hasTray = false;
    sv().CloseRequested();
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(sv().windowState(), WindowState::Minimized);
    // Back to normal first, or the button's click would find the window minimized already and
    // prove nothing.
    sv().setWindowState(WindowState::Normal);
    sv().Minimizer->click();
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(sv().windowState(), WindowState::Minimized);
}

TEST_F(Shutdown, SaveButtonSavesAndChangesNothingOnScreen) {
    platform.files.log.clear();
    sv().cmdSave->click();
    // Read first, for what another copy may have saved there since.
    EXPECT_EQ(platform.files.log,
              (Log{"read C:\\WINDOWS\\svlt.ini", "replace C:\\WINDOWS\\svlt.ini"}));
    EXPECT_TRUE(sv().visible());
}

TEST_F(Shutdown, QuitSavesReleasesAndEndsInOrder) {
    sv().Text[0]->setText(u"keep me");
    platform.hotkeys.log.clear();
    platform.tray.log.clear();
    sv().mnuClose->click();
    Log expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back("unregister " + std::to_string(i));
    for (int j = 0; j < 8; ++j)
        expected.push_back("unregister " + std::to_string(20 + j));
    expected.push_back("unregister 30");
    expected.push_back("stop listening");
    EXPECT_EQ(platform.hotkeys.log, expected);
    EXPECT_TRUE(platform.hotkeys.registered.empty());
    EXPECT_FALSE(platform.hotkeys.pressed) << "no press is heard after the quit";
    EXPECT_EQ(platform.tray.log, Log{"delete"});
    EXPECT_NE(platform.files.files["C:\\WINDOWS\\svlt.ini"].find("keep me"), std::string::npos);
    EXPECT_TRUE(platform.desktop.quitCalled);
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(forms().textEditLoaded());
}

TEST_F(Shutdown, FailedSaveIsTriedOnceMoreAndTheQuitCompletes) {
    const std::string before = platform.files.files["C:\\WINDOWS\\svlt.ini"];
    sv().Text[0]->setText(u"unsaved");
    platform.files.readOnlyFolders = {"C:\\WINDOWS"};
    platform.files.log.clear();
    platform.hotkeys.log.clear();
    app.quit();
    // One attempt and one retry, both refused, give two lines. The quit then completes all the
    // same, and the store keeps its earlier content.
    EXPECT_EQ(std::count(platform.files.log.begin(), platform.files.log.end(),
                         "replace C:\\WINDOWS\\svlt.ini"),
              2);
    EXPECT_TRUE(platform.hotkeys.log.empty()) << "the steps after the failing save are skipped";
    EXPECT_EQ(platform.files.files["C:\\WINDOWS\\svlt.ini"], before);
    EXPECT_TRUE(platform.desktop.quitCalled);
}

TEST_F(Shutdown, QuitWithTheEditorOpenAsksNothing) {
    // "old" is the text in the main window, and the editor holds a changed copy of it that was
    // never saved. A quit writes the window's text and drops the edit without asking.
    sv().Text[1]->setText(u"old");
    sv().Text[1]->DblClick();
    forms().TextEdit().Text1->setText(u"fresh edit");
    app.quit();
    EXPECT_TRUE(platform.desktop.boxes.empty());
    EXPECT_NE(platform.files.files["C:\\WINDOWS\\svlt.ini"].find("old"), std::string::npos);
    EXPECT_EQ(platform.files.files["C:\\WINDOWS\\svlt.ini"].find("fresh edit"), std::string::npos);
}

// The display went away and the toolkit ends the process: the quit's save runs and nothing
// reaches a window, a hotkey or the tray any more; after a real quit it does nothing.
TEST_F(Shutdown, TheSaveBeforeAnExitWritesOnlyTheFiles) {
    sv().Text[2]->setText(u"typed before the display went");
    sv().Text[1]->DblClick();
    forms().TextEdit().CloseRequested(); // the close box unloads the editor: the save makes one
    ASSERT_FALSE(forms().textEditLoaded());
    platform.hotkeys.log.clear();
    platform.tray.log.clear();
    platform.desktop.log.clear();
    app.saveBeforeExit();
    EXPECT_NE(platform.files.files["C:\\WINDOWS\\svlt.ini"].find("typed before the display went"),
              std::string::npos);
    // The main window has no view any more, so the save must work from the texts the form itself
    // holds.
    EXPECT_EQ(sv().view(), nullptr);
    EXPECT_TRUE(platform.hotkeys.log.empty());
    EXPECT_TRUE(platform.tray.log.empty());
    EXPECT_TRUE(platform.desktop.log.empty());

    // The program counts as ended now, so neither a second call nor a later quit writes the store
    // again.
    platform.files.log.clear();
    app.saveBeforeExit();
    app.quit();
    EXPECT_TRUE(platform.files.log.empty());
}

// The system asks the program to end while the save prompt waits for an answer: the quit takes
// the prompt's default, Yes, whatever the box then returns (the end of the message loop ends it
// with no answer), so the edited text is saved with the window's texts; nothing comes back.
TEST(QuitWhileThePromptIsOpen, SavesTheEditedTextAndEnds) {
    for (Choice answer : {Choice::Yes, Choice::No, Choice::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        fake::FakePlatform platform;
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        app.sv().Text[2]->setText(u"typed in the window");
        app.sv().Text[1]->DblClick();
        app.forms().TextEdit().Text1->setText(u"typed in the editor");
        platform.desktop.answers = {answer};
        platform.desktop.whileBoxOpen = [&app] { app.quit(App::Ending::Quiet); };
        app.forms().TextEdit().CloseRequested();
        ASSERT_EQ(platform.desktop.boxes.size(), 1u);
        EXPECT_TRUE(app.ended());
        EXPECT_TRUE(platform.desktop.quitCalled);
        EXPECT_FALSE(app.forms().textEditLoaded()) << "nothing comes back after the end";
        const std::string& store = platform.files.files["C:\\WINDOWS\\svlt.ini"];
        EXPECT_NE(store.find("typed in the window"), std::string::npos);
        EXPECT_NE(store.find("typed in the editor"), std::string::npos);
        EXPECT_EQ(platform.desktop.boxes.size(), 1u) << "no box after the end";
    }
}

TEST_F(Shutdown, SaveFailuresAreToldOncePerRunOfFailures) {
    platform.files.readOnlyFolders = {"C:\\WINDOWS"};
    // Each new text makes the timer save, so this is three failures in a row for one balloon. The
    // save of "d" then works and brings the second balloon, and the one of "e" stays silent.
    for (auto t : {u"a", u"b", u"c"}) {
        copy(t);
        tick();
    }
    EXPECT_EQ(platform.tray.messages.size(), 1u);
    platform.files.readOnlyFolders.clear();
    copy(u"d");
    tick();
    copy(u"e");
    tick();
    ASSERT_EQ(platform.tray.messages.size(), 2u);
    EXPECT_NE(platform.tray.messages[1].find(u"works again"), std::u16string::npos);
}

TEST_F(Startup, AStoreWithUnreadableBytesIsToldBeforeAnySave) {
    storeCurrent("caf\xe9 \x81"); // not UTF-8, and 0x81 is no character of the code page
    start();
    // The byte 0xe9 is read by the code page as an accented e, while 0x81 has no character there
    // and becomes the replacement character.
    EXPECT_EQ(sv().Current->text(), u"caf\u00e9 \uFFFD");
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"could not be read"), std::u16string::npos);
    // No save may have run yet: it would write the replacement character over the original byte
    // before the user has been told.
    for (const auto& line : platform.files.log)
        EXPECT_NE(line.rfind("replace", 0), 0u) << line;

    // A run without a store shows that the balloon comes from the unreadable bytes and not from
    // every start.
    fake::FakePlatform clean;
    App second(clean.ports(), u"");
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(clean.tray.messages.empty());
}

// Everything start-up finds amiss with the stored data is told in one balloon (a later one
// would hide an earlier one), once.
TEST_F(Startup, WhatIsAmissWithTheStoredDataIsToldOnceInOneBalloon) {
    // Two faults at once, a store in the start folder that belongs to someone else and a settings
    // file that is too large, have to share the one balloon.
    platform.files.files["C:\\HOME\\svlt.ini"] = "planted";
    platform.files.foreign = {"C:\\HOME\\svlt.ini"};
    platform.settings.huge = true;
    start();
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    const std::u16string& told = platform.tray.messages[0];
    EXPECT_NE(told.find(u"not a file of yours"), std::u16string::npos);
    EXPECT_NE(told.find(u"settings file is far larger"), std::u16string::npos);
    // Neither the timer's save nor the button's may repeat the warning, and neither may write to
    // the foreign file, which keeps its content.
    copy(u"a new text");
    tick();
    sv().cmdSave->click();
    EXPECT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_EQ(platform.files.files["C:\\HOME\\svlt.ini"], "planted");
}

} // namespace
} // namespace snipvault::test
