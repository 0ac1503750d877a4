/*
 * Runs the application against a fake platform and checks how its main window, tray icon, text
 * editor, login entry and command requests react. A test sets up the fake's state, fires an event
 * such as a tray click, a timer tick or a menu click, and then reads back window properties and
 * what the fake recorded: message boxes, tray messages, popups, file contents. Nothing advances by
 * itself, so retries and icon changes happen only when a test calls the timer's tick. Faults and
 * settings that must affect start-up have to be set before start(), which is why some tests use
 * the plain fixture and call it themselves.
 */
#include "AppFixture.h"

#include <algorithm>

#include "entries/TrayIcon.h"
#include "ui/About.h"
#include "ui/TrayInteraction.h"

namespace snipvault::test {
namespace {

// For tests that need nothing prepared before start-up: the application is already running when
// the test body begins.
class TrayUi : public AppFixture {
  protected:
    void SetUp() override { start(); }
    void click(TrayClick c) { platform.tray.click(c); }
    // Needs at least one popup to have been recorded, since back() on an empty vector is
    // undefined. Call it only after an action that opens a menu.
    std::vector<std::u16string> lastPopup() { return view(sv()).popups.back(); }
};

// At 150 % the client area is 594 pixels wide: moves across x = 513, 514 and 517 there, with
// and without a button held, are the window's own and never tray notifications.
TEST_F(TrayUi, TheWindowsOwnMouseMovesNeverReachTheTrayDecoder) {
    sv().Hide();
    // Positions are passed in twips, so at 10 twips per pixel the loop's pixel 513 arrives as
    // 5130. Running to 600 also covers moves just past the 594-pixel client width.
    platform.desktop.twipsPerPixel = 10;
    for (MouseButton held : {MouseButton::None, MouseButton::Left, MouseButton::Right})
        for (int px = 0; px <= 600; ++px)
            if (sv().MouseMove) sv().MouseMove(held, 0, px * 10.0, 100);
    EXPECT_FALSE(sv().visible());
    EXPECT_TRUE(view(sv()).popups.empty());
    // Shows that the tray path does work in this set-up, so the checks above cannot pass merely
    // because nothing reacts.
    click(TrayClick::LeftUp);
    EXPECT_TRUE(sv().visible()) << "the icon's own notification still restores";
}

TEST_F(TrayUi, LeftClickRestoresADoubleClickDoesNothingOfItsOwn) {
    sv().Hide();
    click(TrayClick::LeftDouble);
    EXPECT_FALSE(sv().visible());
    EXPECT_TRUE(view(sv()).popups.empty());
    // The window is now both hidden and minimized, so the next click has to show it and also
    // return it to the normal state.
    sv().setWindowState(WindowState::Minimized);
    click(TrayClick::LeftDown);
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(sv().windowState(), WindowState::Normal);
    // A real click also delivers the release. The press has already restored the window, and the
    // release must neither hide it again nor bring up the Open entry.
    click(TrayClick::LeftUp);
    EXPECT_TRUE(sv().visible());
    EXPECT_FALSE(sv().mnuOpen->visible());
}

// Each axis is corrected on its own when the corner lies outside the desktop. A corrected window
// goes to the far edge: W - 6030 leaves 90 twips beside a width of 5940, and H - 5790 leaves 660
// below a height of 5130. Positions exactly at 0 or at W and H count as inside and stay.
TEST_F(TrayUi, RestorePositionCorrections) {
    const double W = platform.desktop.width, H = platform.desktop.height;
    struct Case {
        double left, top, leftAfter, topAfter;
    };
    const Case cases[] = {
        {W + 1, 100, W - 6030, 100},
        {W, H, W, H},
        {0, 0, 0, 0},
        {-1, 100, W - 6030, 100},
        {100, H + 1, 100, H - 5790},
        {100, -1, 100, H - 5790},
    };
    for (const Case& c : cases) {
        sv().setRect({c.left, c.top, 5940, 5130});
        click(TrayClick::LeftDown);
        EXPECT_EQ(sv().rect().left, c.leftAfter);
        EXPECT_EQ(sv().rect().top, c.topAfter);
    }
}

// The corrected left is 5000 - 6030 = -1030, which is itself out of range. The correction must
// therefore be applied once and not repeated until the position is valid.
TEST_F(TrayUi, NarrowScreenKeepsANegativeLeftWithoutLooping) {
    platform.desktop.width = 5000;
    sv().setRect({-10, 100, 5940, 5130});
    click(TrayClick::LeftDown);
    EXPECT_EQ(sv().rect().left, 5000 - 6030);
}

// The window stays visible throughout, so this also shows that a click on the icon applies the
// topmost flag to a window that needs no restoring.
TEST_F(TrayUi, RestoreAppliesTopmostOnlyWhenTicked) {
    sv().Topper->setChecked(false);
    sv().setTopmost(false);
    click(TrayClick::LeftDown);
    EXPECT_FALSE(sv().topmost());
    sv().Topper->setChecked(true);
    click(TrayClick::LeftDown);
    EXPECT_TRUE(sv().topmost());
}

TEST_F(TrayUi, RestoreLeavesSvAloneWhileTheEditorIsOpen) {
    sv().Text[0]->DblClick();
    sv().Hide();
    // Set by hand so that the check below can tell that the click clears the Open entry even when
    // it does not show the window.
    sv().mnuOpen->setVisible(true);
    click(TrayClick::LeftDown);
    EXPECT_FALSE(sv().visible());
    EXPECT_FALSE(sv().mnuOpen->visible());
}

TEST_F(TrayUi, PopupContentsFollowTheWindow) {
    click(TrayClick::RightUp);
    EXPECT_EQ(lastPopup().front(), u"O&ptions");
    EXPECT_EQ(lastPopup().size(), 14u); // Options, separator, ten texts, separator, Close
    // With the window hidden, the same menu has to start with Open and About instead of Options.
    sv().Hide();
    click(TrayClick::RightUp);
    EXPECT_EQ(lastPopup()[0], u"&Open");
    EXPECT_EQ(lastPopup()[1], u"&About");
    EXPECT_TRUE(sv().mnuOpen->visible()) << "stays visible until a restore or Open";
    // Open has the same effect as a restore from the icon: the window shows and both extra entries
    // disappear.
    sv().mnuOpen->click();
    EXPECT_TRUE(sv().visible());
    EXPECT_FALSE(sv().mnuOpen->visible());
    EXPECT_FALSE(sv().mnuAbout->visible());
}

// The shell may not take the icon at once (it may still be starting at log-on).
TEST_F(AppFixture, AFailedAddIsTriedAgainAndNothingIsHiddenWhereItCannotComeBack) {
    // Counting one attempt at start and one per tick, start and the first two ticks use up the
    // refusals and the third tick succeeds.
    platform.tray.refuseAdds = 3;
    // A hotkey that cannot be registered gives the application something to report, which is the
    // one message expected once the icon is there.
    platform.hotkeys.heldElsewhere = {"F1"};
    start();
    EXPECT_FALSE(platform.tray.shown);
    EXPECT_TRUE(platform.tray.messages.empty()) << "the balloon waits for the icon";
    sv().CloseRequested();
    EXPECT_TRUE(sv().visible()) << "no icon to come back through: minimized, not hidden";
    EXPECT_EQ(sv().windowState(), WindowState::Minimized);
    for (int t = 0; t < 3; ++t)
        sv().Timer1.tick();
    EXPECT_TRUE(platform.tray.shown);
    EXPECT_EQ(platform.tray.messages.size(), 1u);
    // The same close request is made again from the normal state. Now that the icon is shown it
    // hides the window, where before it only minimized it.
    sv().setWindowState(WindowState::Normal);
    sv().CloseRequested();
    EXPECT_FALSE(sv().visible());
}

// The watcher's timer rests while nothing can change; it does not while an add is to be tried
// again, and a restarted shell wakes it.
TEST_F(AppFixture, TheTimerGoesOnWhileTheShellHasNotTakenTheIcon) {
    platform.tray.refuseAdds = 2;
    start();
    // Start takes the first refusal and the first tick the second, so the second tick adds the
    // icon. The timer must still be running before each of them.
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(sv().Timer1.enabled()) << t;
        sv().Timer1.tick();
    }
    EXPECT_TRUE(platform.tray.shown);
    sv().Timer1.tick();
    EXPECT_FALSE(sv().Timer1.enabled()) << "then it rests as before";

    platform.tray.restartShell();
    // Set after the shell's restart and before its announcement, so that the add made in answer to
    // the announcement is refused and the timer has to be woken for another try.
    platform.tray.refuseAdds = 1;
    platform.tray.trayCreated();
    EXPECT_TRUE(sv().Timer1.enabled());
    sv().Timer1.tick();
    EXPECT_TRUE(platform.tray.shown);
}

TEST_F(AppFixture, AShellThatNeverTakesTheIconIsAskedOnlyAFewTimes) {
    platform.tray.refuseAdds = 1000;
    start();
    // Three times as many ticks as the limit, so retries that went on past it would show in the
    // count. The expected total is the attempt at start plus kAddRetries.
    for (int t = 0; t < 3 * TrayIcon::kAddRetries; ++t)
        sv().Timer1.tick();
    EXPECT_EQ(std::count(platform.tray.log.begin(), platform.tray.log.end(), "add refused"),
              1 + TrayIcon::kAddRetries);
}

TEST_F(TrayUi, AfterTheShellRestartsTheIconComesBackWithItsPicture) {
    // New clipboard text followed by a tick switches the icon to the alert picture. The icon added
    // after the restart must carry that current picture, not the one from start-up.
    platform.clipboard.copyText(u"new");
    sv().Timer1.tick();
    ASSERT_EQ(platform.tray.current.icon, Picture::Alert);
    platform.tray.restartShell();
    platform.tray.trayCreated();
    EXPECT_TRUE(platform.tray.shown);
    EXPECT_EQ(platform.tray.current.icon, Picture::Alert);
    sv().Hide();
    click(TrayClick::LeftUp);
    EXPECT_TRUE(sv().visible());
}

// A panel restart ends the tray host: a window hidden in it would be lost, so it is shown
// minimized and the user is told once; with a host again the icon returns and hides it again.
TEST_F(TrayUi, AHostThatEndsWhileTheWindowIsHiddenLeavesItMinimized) {
    sv().CloseRequested();
    ASSERT_FALSE(sv().visible());
    // The second round repeats the same loss of the host to show that the message is given once
    // per run, not once per loss. The boxes are cleared each time so that the count belongs to its
    // own round.
    for (int round = 0; round < 2; ++round) {
        platform.desktop.boxes.clear();
        platform.tray.endHost();
        EXPECT_TRUE(sv().visible()) << round;
        EXPECT_EQ(sv().windowState(), WindowState::Minimized) << round;
        EXPECT_EQ(platform.desktop.boxes.size(), round == 0 ? 1u : 0u) << "told once";
        // A tick while there is no host must not hide the window again.
        sv().Timer1.tick();
        EXPECT_TRUE(sv().visible()) << "no icon to come back through";

        // The icon comes back on the host's return alone, without a tick in between.
        platform.tray.startHost();
        EXPECT_TRUE(platform.tray.shown) << round;
        sv().setWindowState(WindowState::Normal);
        sv().CloseRequested();
        EXPECT_FALSE(sv().visible()) << "hidden in the tray again";
    }
}

TEST_F(TrayUi, AHostThatEndsWhileTheWindowShowsChangesNothingOfIt) {
    platform.tray.endHost();
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(sv().windowState(), WindowState::Normal);
    EXPECT_TRUE(platform.desktop.boxes.empty());
    sv().CloseRequested();
    EXPECT_TRUE(sv().visible()) << "minimized, not hidden, while there is no host";
    // The quit comes before the host returns, so the host's return is the event that could wrongly
    // add an icon.
    app.quit();
    platform.tray.startHost();
    EXPECT_FALSE(platform.tray.shown) << "no icon once the quit has begun";
}

TEST_F(TrayUi, NoIconIsAddedOnceTheQuitHasBegun) {
    // An activation while the icon is being deleted, and everything that may come later.
    platform.tray.whileDeleting = [this] { sv().activated(); };
    app.quit();
    sv().activated();
    platform.tray.trayCreated();
    sv().Timer1.tick();
    EXPECT_FALSE(platform.tray.shown);
    // The single add is the one made at start. Counting the log also catches an icon that was
    // added and removed again, which checking only the final state would miss.
    EXPECT_EQ(std::count(platform.tray.log.begin(), platform.tray.log.end(), "add"), 1);
}

TEST_F(TrayUi, WindowPopupOnRightButtonOnly) {
    sv().MouseDown(MouseButton::Left, 0, 10, 10);
    EXPECT_TRUE(view(sv()).popups.empty());
    sv().MouseDown(MouseButton::Right, 0, 10, 10);
    EXPECT_EQ(lastPopup().front(), u"O&ptions");
}

// The two directions differ: unticking clears the flag on both windows, while ticking again sets
// it on the main window only and leaves an open editor as it is.
TEST_F(TrayUi, KeepOnTopWithTheEditor) {
    sv().Text[0]->DblClick();
    TextEditForm& editor = forms().TextEdit();
    ASSERT_TRUE(editor.topmost()) << "first run ticks Keep On Top";
    sv().Topper->click();
    EXPECT_FALSE(sv().topmost());
    EXPECT_FALSE(editor.topmost());
    sv().Topper->click();
    EXPECT_TRUE(sv().topmost());
    EXPECT_FALSE(editor.topmost());
}

TEST_F(TrayUi, SaveEachOnlyToggles) {
    // Drops what start-up logged, so that any entry found at the end must come from the two
    // clicks.
    platform.files.log.clear();
    sv().SaveEach->click();
    EXPECT_FALSE(sv().SaveEach->checked());
    sv().SaveEach->click();
    EXPECT_TRUE(sv().SaveEach->checked());
    EXPECT_TRUE(platform.files.log.empty());
}

// Starts with a known text in the last of the ten slots. Slots count from 0 and captions from 1,
// so index 9 appears as "Text 10".
class EditorUi : public AppFixture {
  protected:
    void SetUp() override {
        start();
        sv().Text[9]->setText(u"Entry");
    }
    // Can be used without opening the editor from a slot first, as the layout tests do.
    TextEditForm& editor() { return forms().TextEdit(); }
    // Returns a copy of the store file's content at the moment of the call, so call it again after
    // each save.
    std::string stored() { return platform.files.files["C:\\WINDOWS\\svlt.ini"]; }
};

TEST_F(EditorUi, OpeningAndTheDirtyMarker) {
    sv().Text[9]->DblClick();
    EXPECT_TRUE(editor().visible());
    EXPECT_EQ(editor().caption(), u"Text 10");
    EXPECT_FALSE(sv().enabled());
    EXPECT_FALSE(sv().Text[9]->enabled());
    EXPECT_TRUE(sv().Text[0]->enabled());
    struct Step {
        std::u16string typed, caption;
        bool changed;
    };
    // The marker comes from comparing with the slot's text, not from the fact of typing. The
    // comparison is case-sensitive, so "entry" counts as a change, and typing "Entry" again clears
    // the marker.
    const Step steps[] = {{u"entry", u"Text 10*", true},
                          {u"Entry!", u"Text 10*", true},
                          {u"Entry", u"Text 10", false}};
    for (const Step& s : steps) {
        editor().Text1->setText(s.typed);
        EXPECT_EQ(editor().caption(), s.caption);
        EXPECT_EQ(editor().changed, s.changed);
    }
    // With the text back to the original there is nothing to save, so closing asks nothing and
    // enables the main window and the slot again.
    editor().Clos->click();
    EXPECT_TRUE(platform.desktop.boxes.empty());
    EXPECT_FALSE(editor().visible());
    EXPECT_TRUE(sv().enabled());
    EXPECT_TRUE(sv().Text[9]->enabled());
}

TEST_F(EditorUi, SaveWritesBackAndStaysOpen) {
    sv().Text[9]->DblClick();
    editor().Text1->setText(u"Edited at length");
    editor().Sav->click();
    EXPECT_EQ(sv().Text[9]->text(), u"Edited at length");
    // The menu caption is the first ten characters of the text, and here the tenth is the space
    // after "at".
    EXPECT_EQ(sv().mnuText[9]->caption(), u"Edited at ");
    EXPECT_EQ(editor().caption(), u"Text 10");
    EXPECT_NE(stored().find("Edited at length"), std::string::npos);
    EXPECT_TRUE(editor().visible());
    EXPECT_FALSE(sv().enabled());
    editor().Clos->click();
    // Saving made the new text the one to compare with, so closing has nothing to ask.
    EXPECT_TRUE(platform.desktop.boxes.empty());
}

TEST_F(EditorUi, ThePromptsThreeAnswers) {
    struct Case {
        int answer;
        std::u16string entry;
        bool open, saved;
    };
    const Case cases[] = {{kIdYes, u"changed", false, true},
                          {kIdNo, u"Entry", false, false},
                          {kIdCancel, u"Entry", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The Yes case leaves "changed" both in the slot and in the file. Resetting and saving
        // first keeps the later search of the file from finding an earlier case's text.
        sv().Text[9]->setText(u"Entry");
        sv().cmdSave->click();
        sv().Text[9]->DblClick();
        editor().Text1->setText(u"changed");
        platform.desktop.answers = {c.answer};
        platform.desktop.boxes.clear();
        editor().Clos->click();
        ASSERT_EQ(platform.desktop.boxes.size(), 1u);
        EXPECT_EQ(platform.desktop.boxes[0].text, u"Save changes to Text 10?");
        EXPECT_EQ(platform.desktop.boxes[0].title, u"Save Changes");
        EXPECT_EQ(platform.desktop.boxes[0].style, kMbYesNoCancel);
        EXPECT_EQ(sv().Text[9]->text(), c.entry);
        EXPECT_EQ(editor().visible(), c.open);
        EXPECT_EQ(sv().enabled(), !c.open);
        EXPECT_EQ(stored().find("changed") != std::string::npos, c.saved);
        // After Cancel the editor is still open with its unsaved text, so it is closed with No to
        // leave nothing open behind the case.
        if (c.open) {
            EXPECT_EQ(editor().caption(), u"Text 10*");
            platform.desktop.answers = {kIdNo};
            editor().Clos->click();
        }
    }
}

TEST_F(EditorUi, CloseBoxCancelKeepsItAndAnUnloadedEditorComesBackAtDesignSize) {
    sv().Text[9]->DblClick();
    // A size and position unlike the design's, so the check after reopening can tell a newly
    // loaded editor from the old one shown again.
    editor().setRect({500, 500, 9000, 7000});
    editor().Text1->setText(u"dirty");
    platform.desktop.answers = {kIdCancel};
    editor().CloseRequested();
    EXPECT_TRUE(forms().textEditLoaded());
    EXPECT_TRUE(editor().visible());

    platform.desktop.answers = {kIdNo};
    editor().CloseRequested();
    EXPECT_FALSE(forms().textEditLoaded());
    EXPECT_TRUE(sv().enabled());

    sv().Text[9]->DblClick();
    EXPECT_EQ(editor().rect(), (Rect{60, 345, 4680, 3195}));
    EXPECT_EQ(editor().caption(), u"Text 10");
}

TEST_F(EditorUi, Layout) {
    struct Case {
        double w, h, wAfter, hAfter;
    };
    // Only sizes below 3230 by 2000 are raised, each dimension by itself. The exact minimum and
    // larger sizes pass unchanged.
    const Case cases[] = {{4681, 3195, 4681, 3195},
                          {3000, 1000, 3230, 2000},
                          {3230, 2000, 3230, 2000},
                          {6001, 5000, 6001, 5000}};
    for (const Case& c : cases) {
        editor().setRect({0, 0, c.w, c.h});
        EXPECT_EQ(editor().rect().width, c.wAfter);
        EXPECT_EQ(editor().rect().height, c.hAfter);
        EXPECT_EQ(editor().Text1->rect(), (Rect{120, 120, c.wAfter - 390, c.hAfter - 1065}));
        // The pair is centred in the client width, which is the window's less 120. It spans 2535 =
        // 1095 + 345 + 1095: two buttons and the gap. At width 3230 the left is (3230 - 120 -
        // 2535) / 2 = 287.5, so positions are not rounded to whole twips.
        EXPECT_EQ(editor().Sav->rect().left, (c.wAfter - 120 - 2535) / 2);
        EXPECT_EQ(editor().Clos->rect().left, (c.wAfter - 120 - 2535) / 2 + 1095 + 345);
        EXPECT_EQ(editor().Sav->rect().top, c.hAfter - 856);
        EXPECT_EQ(editor().Clos->rect().top, c.hAfter - 856);
    }
}

// A window manager whose caption is taller than the design's, or a frame that was guessed
// wrong: the text and the buttons fit the client area it reports, also after later changes of
// the rect.
TEST_F(EditorUi, LaidOutFromTheClientAreaTheWindowSystemReports) {
    editor().setRect({0, 0, 6000, 5000});
    editor().clientResized(5880, 4250); // 750 twips of frame and caption, not 405
    // States the layout in terms of the client area. For a height of 4250 the buttons start at
    // 4250 - 451 = 3799 and end 375 lower at 4174, still inside.
    auto expectFits = [this](double cw, double ch) {
        EXPECT_EQ(editor().Text1->rect(), (Rect{120, 120, cw - 270, ch - 660}));
        EXPECT_EQ(editor().Sav->rect().top + editor().Sav->rect().height, ch - 451 + 375);
        EXPECT_LT(editor().Sav->rect().top + editor().Sav->rect().height, ch);
        EXPECT_EQ(editor().Sav->rect().left, (cw - 2535) / 2);
        EXPECT_EQ(editor().Clos->rect().top, editor().Sav->rect().top);
    };
    expectFits(5880, 4250);
    // No new client size is reported here, so the frame measured before has to be remembered: 7000
    // - 120 = 6880 and 6000 - 750 = 5250.
    editor().setRect({0, 0, 7000, 6000});
    expectFits(6880, 5250);
}

TEST_F(EditorUi, TheWindowSystemIsGivenTheMinimum) {
    EXPECT_EQ(editor().minWidth(), 3230);
    EXPECT_EQ(editor().minHeight(), 2000);
    EXPECT_EQ(sv().minWidth(), 0) << "sv has a fixed border";
}

// Nothing has set a size or opened the editor yet, so the layout must already be done on loading:
// the buttons at 3195 - 856 = 2339 and a text height of 2130.
TEST_F(EditorUi, AFreshEditorIsLaidOutForItsSize) {
    EXPECT_EQ(editor().Sav->rect().top, 3195 - 856);
    EXPECT_EQ(editor().Text1->rect().height, 3195 - 1065);
}

TEST_F(EditorUi, OpensTopmostOnlyWithKeepOnTop) {
    sv().Topper->setChecked(false);
    // Set beforehand so that opening has to clear the flag. A check on an editor that never had it
    // would prove nothing.
    editor().setTopmost(true);
    sv().Text[9]->DblClick();
    EXPECT_FALSE(editor().topmost());
}

TEST_F(AppFixture, AboutAndHelp) {
    start();
    // Both About entries must work with the window hidden and must not bring it back.
    sv().Hide();
    sv().mnuAbout->click();
    sv().mnuAbout2->click();
    ASSERT_EQ(platform.desktop.boxes.size(), 2u);
    EXPECT_EQ(platform.desktop.boxes[0].title, u"About Snipvault v3.0.19");
    EXPECT_EQ(platform.desktop.boxes[0].style, 64);
    EXPECT_EQ(platform.desktop.boxes[1].text, platform.desktop.boxes[0].text);
    EXPECT_FALSE(sv().visible());

    sv().mnuHowTo->click();
    sv().mnuCheck->click();
    ASSERT_EQ(platform.desktop.launches.size(), 2u);
    EXPECT_EQ(platform.desktop.launches[0].commandLine, u"explorer.exe file:///help/index.html");
    // Updates: the page's section that says which version this is and where new ones are.
    EXPECT_EQ(platform.desktop.launches[1].commandLine,
              u"explorer.exe file:///help/index.html#updates");
    for (auto& l : platform.desktop.launches)
        EXPECT_EQ(l.style, 2);
    platform.desktop.launchFails = true;
    sv().mnuHowTo->click();
    EXPECT_EQ(platform.desktop.boxes.size(), 3u) << "the user hears that the page did not open";
}

TEST_F(AppFixture, StartAtLoginIsTheLoginEntryItself) {
    // The entry names a folder other than the store's, yet the item is ticked: at start the mark
    // reflects that an entry exists, whatever it names.
    platform.desktop.loginEntry = "D:\\elsewhere";
    start();
    MenuItem& item = *sv().mnuLogin;
    EXPECT_TRUE(item.checked()) << "an entry made earlier shows at start";
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry);
    EXPECT_FALSE(item.checked());
    item.click();
    EXPECT_EQ(platform.desktop.loginEntry, "C:\\WINDOWS\\") << "the folder of the store in use";

    // The removal fails, so the entry remains, the item stays ticked and the user gets one tray
    // message.
    platform.desktop.loginFails = true;
    item.click();
    EXPECT_TRUE(item.checked()) << "a failed removal leaves the mark as the entry is";
    EXPECT_EQ(platform.tray.messages.size(), 1u);
    sv().cmdSave->click();
    // The login state must not be kept as a setting of its own, where it could disagree with the
    // real entry. Searching for "ogin" matches either case of the first letter.
    for (const auto& [key, values] : platform.settings.keys)
        for (const auto& [name, value] : values)
            EXPECT_EQ(name.find("ogin"), std::string::npos);
}

// The login entry names the folder of the store in use, so the login start opens that store by
// the start-up rule, in every store location; it follows a move, and is never left naming a
// folder the store has left.
TEST_F(AppFixture, TheLoginEntryOpensTheStoreInUse) {
    const std::string here = "", usual = "C:\\WINDOWS\\";
    struct Case {
        const char* name;
        bool storeHere;           // a store in the start folder at start
        bool switchBeforeTicking; // "Keep ini in same folder" clicked before the tick
        bool switchAfterTicking;  // and after it
        std::string entry;        // the folder the entry names at the end
    };
    const Case cases[] = {
        {"data folder", false, false, false, usual},
        {"start folder present at start", true, false, false, here},
        {"start folder by the option", false, true, false, here},
        {"moved to the start folder while ticked", false, false, true, here},
        {"moved to the data folder while ticked", true, false, true, usual},
    };
    for (const Case& c : cases) {
        // Each case needs its own platform and application, because where the store lies is
        // decided at start. These locals hide the fixture's members, which are not used here.
        fake::FakePlatform platform;
        App app{platform.ports(), u"file:///help/index.html"};
        if (c.storeHere) platform.files.files[platform.files.full("svlt.ini")] = "";
        ASSERT_TRUE(app.start());
        SvForm& sv = app.sv();
        if (c.switchBeforeTicking) sv.mnuSameDir->click();
        sv.mnuLogin->click();
        // The option toggles, so the direction depends on where the store is: from the data folder
        // it moves to the start folder, and in the last case back to the data folder.
        if (c.switchAfterTicking) sv.mnuSameDir->click();
        EXPECT_EQ(platform.desktop.loginEntry, c.entry) << c.name;
        EXPECT_TRUE(sv.mnuLogin->checked()) << c.name;
        EXPECT_TRUE(platform.tray.messages.empty()) << c.name;
    }
}

TEST_F(AppFixture, ALoginEntryThatCannotNameTheStoreIsNeverLeft) {
    start();
    MenuItem& item = *sv().mnuLogin;
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "a refused folder writes nothing";
    EXPECT_FALSE(item.checked());
    ASSERT_EQ(platform.tray.messages.size(), 1u);

    platform.desktop.loginMisread = true;
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "an entry that reads back otherwise is removed";
    EXPECT_FALSE(item.checked());
    EXPECT_EQ(platform.tray.messages.size(), 2u);

    platform.desktop.loginMisread = false;
    platform.desktop.loginRefused = "";
    sv().mnuSameDir->click(); // to the start folder, which no entry can name
    // Matches no folder used in this test, so the next click can write its entry.
    platform.desktop.loginRefused = "refused folder";
    item.click();
    ASSERT_EQ(platform.desktop.loginEntry, "") << "written for the start folder after all";
    // Refuses the folder the store is about to move to. The entry cannot follow the move, so it
    // has to be removed and the user told, which makes the third message.
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    sv().mnuSameDir->click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "an entry naming the folder the store left goes";
    EXPECT_FALSE(item.checked());
    EXPECT_EQ(platform.tray.messages.size(), 3u);

    platform.desktop.loginRefused = "refused folder";
    // This entry names neither the folder the store leaves nor the one it moves to, so it is not
    // this store's to change.
    platform.desktop.loginEntry = "D:\\another copy";
    sv().mnuSameDir->click();
    EXPECT_EQ(platform.desktop.loginEntry, "D:\\another copy") << "another store's entry stays";
}

TEST_F(AppFixture, WithoutATrayMinimizeSaysOnceHowToComeBack) {
    platform.tray.hasTray = false;
    start();
    sv().Minimizer->click();
    EXPECT_EQ(sv().windowState(), WindowState::Minimized);
    EXPECT_TRUE(sv().visible());
    // Back to normal so that the second click really minimizes again. One box in total then shows
    // that the hint is not repeated.
    sv().setWindowState(WindowState::Normal);
    sv().Minimizer->click();
    ASSERT_EQ(platform.desktop.boxes.size(), 1u);
    EXPECT_NE(platform.desktop.boxes[0].text.find(u"snipvault --show"), std::u16string::npos);
    EXPECT_NE(platform.desktop.boxes[0].text.find(u"snipvault --quit"), std::u16string::npos);
}

TEST_F(AppFixture, RequestsFromAnotherStart) {
    start();
    sv().Text[4]->setText(u"saved four");
    sv().Hot[4]->setText(u"K");
    sv().Recent[1]->setText(u"older");
    sv().noHotkeys->click(); // the keys work from the command line without registrations
    sv().Hide();
    struct Case {
        const char* request;
        const char* answer;
        const char16_t* clipboard;
    };
    // A letter is looked up among the assigned hotkeys, and F2 gives the recent entry at index 1.
    // A null clipboard means the request must leave the clipboard as it was.
    const Case cases[] = {
        {"hotkey K", "ok", u"saved four"},
        {"hotkey F2", "ok", u"older"},
        {"hotkey Q", "error Ctrl+Shift+Q is not assigned to a text", nullptr},
        {"hotkey F9", "error Ctrl+Shift+F9 is not assigned to a text", nullptr},
        {"paste", "error unknown request", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh marker before each request, so text left by an earlier case cannot pass for this
        // one's result.
        platform.clipboard.copyText(u"before");
        EXPECT_EQ(app.request(c.request), c.answer) << c.request;
        EXPECT_EQ(platform.clipboard.text, c.clipboard ? c.clipboard : u"before") << c.request;
    }
    EXPECT_EQ(app.request("show"), "ok");
    EXPECT_TRUE(sv().visible());
    // Requests can still arrive after the quit. They get an error instead of bringing a window
    // back.
    EXPECT_EQ(app.request("quit"), "ok");
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.request("show"), "error Snipvault is ending");
}

} // namespace
} // namespace snipvault::test
