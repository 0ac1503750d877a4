// The notification-area icon and the window it brings back: clicks, the popup menu, a shell
// that is slow, restarts or goes, and the options the menu ticks.
#include "AppFixture.h"

#include <algorithm>

#include "entries/TrayIcon.h"

namespace snipvault::test {
namespace {

// Drives the running application through a fake platform: a test injects tray clicks, shell events
// or timer ticks, then reads back window state, recorded popups and the fake tray's log. Tests on
// this fixture begin with the application already started. Those that need a refusing shell, a
// missing tray or a taken hotkey use AppFixture directly, because such conditions must be set
// before start(). Timer1.tick() stands for one watcher tick, and no time passes between calls, so
// each retry has to be ticked by hand.
class TrayUi : public AppFixture {
  protected:
    void SetUp() override { start(); }
    void click(TrayClick c) { platform.tray.click(c); }
    // Needs at least one popup already recorded, since back() on an empty vector is undefined;
    // tests that expect no popup check popups.empty() instead.
    std::vector<std::u16string> lastPopup() { return view(sv()).popups.back(); }
};

// At 150 % the client area is 594 pixels wide: moves across x = 513, 514 and 517 there, with
// and without a button held, are the window's own and never tray notifications.
TEST_F(TrayUi, TheWindowsOwnMouseMovesNeverReachTheTrayDecoder) {
    sv().Hide();
    platform.desktop.twipsPerPixel = 10;
    // Sweeps past the 594-pixel edge in steps of one pixel, so each x arrives as pixel times 10:
    // 513 becomes 5130, for instance.
    for (MouseButton held : {MouseButton::None, MouseButton::Left, MouseButton::Right})
        for (int px = 0; px <= 600; ++px)
            if (sv().MouseMove) sv().MouseMove(held, 0, px * 10.0, 100);
    EXPECT_FALSE(sv().visible());
    EXPECT_TRUE(view(sv()).popups.empty());
    // The control case: without it the checks above would also pass if restoring were broken
    // altogether.
    click(TrayClick::LeftUp);
    EXPECT_TRUE(sv().visible()) << "the icon's own notification still restores";
}

TEST_F(TrayUi, LeftClickRestoresADoubleClickDoesNothingOfItsOwn) {
    sv().Hide();
    click(TrayClick::LeftDouble);
    EXPECT_FALSE(sv().visible());
    EXPECT_TRUE(view(sv()).popups.empty());
    // Minimized as well as hidden, so the restore has two things to undo: it must show the window
    // and bring it back to Normal. The LeftUp that follows the LeftDown must then leave the window
    // shown.
    sv().setWindowState(WindowState::Minimized);
    click(TrayClick::LeftDown);
    EXPECT_TRUE(sv().visible());
    EXPECT_EQ(sv().windowState(), WindowState::Normal);
    click(TrayClick::LeftUp);
    EXPECT_TRUE(sv().visible());
    EXPECT_FALSE(sv().mnuOpen->visible());
}

TEST_F(TrayUi, RestorePositionCorrections) {
    const double W = platform.desktop.width, H = platform.desktop.height;
    struct Case {
        double left, top, leftAfter, topAfter;
    };
    // The limits are strict: a corner exactly at (W, H) or (0, 0) stays put, while one unit beyond
    // is corrected. Too far left and too far right both give W - 6030, which leaves 90 units
    // beside a window 5940 wide; vertically, H - 5790 leaves 660 below a height of 5130. Each axis
    // is corrected on its own.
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

TEST_F(TrayUi, NarrowScreenKeepsANegativeLeftWithoutLooping) {
    platform.desktop.width = 5000;
    sv().setRect({-10, 100, 5940, 5130});
    click(TrayClick::LeftDown);
    // The corrected left is -1030, still off the screen. The correction is applied once and its
    // result is accepted, as repeating it until left is no longer negative would never end here.
    EXPECT_EQ(sv().rect().left, 5000 - 6030);
}

TEST_F(TrayUi, RestoreAppliesTopmostOnlyWhenTicked) {
    sv().Topper->setChecked(false);
    // Cleared by hand so that a topmost state left over from start cannot decide the result.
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
    sv().mnuOpen->setVisible(true);
    click(TrayClick::LeftDown);
    EXPECT_FALSE(sv().visible());
    // The click is still handled in part: the window stays hidden, yet the Open item is put away.
    EXPECT_FALSE(sv().mnuOpen->visible());
}

TEST_F(TrayUi, PopupContentsFollowTheWindow) {
    click(TrayClick::RightUp);
    EXPECT_EQ(lastPopup().front(), u"&History\u2026");
    EXPECT_EQ(lastPopup().size(), 15u); // History, Options, separator, ten texts, separator, Close
    sv().Hide();
    click(TrayClick::RightUp);
    EXPECT_EQ(lastPopup()[0], u"&Open");
    EXPECT_EQ(lastPopup()[1], u"&About");
    EXPECT_TRUE(sv().mnuOpen->visible()) << "stays visible until a restore or Open";
    sv().mnuOpen->click();
    EXPECT_TRUE(sv().visible());
    EXPECT_FALSE(sv().mnuOpen->visible());
    EXPECT_FALSE(sv().mnuAbout->visible());
}

// The shell may not take the icon at once (it may still be starting at log-on).
TEST_F(AppFixture, AFailedAddIsTriedAgainAndNothingIsHiddenWhereItCannotComeBack) {
    // Start uses up the first refusal and two ticks the others, so the third tick's add succeeds.
    // The hotkey held elsewhere gives start something to report, which is the single message
    // expected once the icon is there.
    platform.tray.refuseAdds = 3;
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
    sv().setWindowState(WindowState::Normal);
    sv().CloseRequested();
    EXPECT_FALSE(sv().visible());
}

// The watcher's timer rests while nothing can change; it does not while an add is to be tried
// again, and a restarted shell wakes it.
TEST_F(AppFixture, TheTimerGoesOnWhileTheShellHasNotTakenTheIcon) {
    platform.tray.refuseAdds = 2;
    start();
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(sv().Timer1.enabled()) << t;
        sv().Timer1.tick();
    }
    EXPECT_TRUE(platform.tray.shown);
    // One more tick after the successful add is what lets the timer stop.
    sv().Timer1.tick();
    EXPECT_FALSE(sv().Timer1.enabled()) << "then it rests as before";

    platform.tray.restartShell();
    // Set before trayCreated(), whose own add must be the one refused; the next tick then
    // succeeds.
    platform.tray.refuseAdds = 1;
    platform.tray.trayCreated();
    EXPECT_TRUE(sv().Timer1.enabled());
    sv().Timer1.tick();
    EXPECT_TRUE(platform.tray.shown);
}

TEST_F(AppFixture, AShellThatNeverTakesTheIconIsAskedOnlyAFewTimes) {
    platform.tray.refuseAdds = 1000;
    start();
    // Runs three times as many ticks as there are retries, so an unlimited retry would show in the
    // count: one add at start plus kAddRetries.
    for (int t = 0; t < 3 * TrayIcon::kAddRetries; ++t)
        sv().Timer1.tick();
    EXPECT_EQ(std::count(platform.tray.log.begin(), platform.tray.log.end(), "add refused"),
              1 + TrayIcon::kAddRetries);
}

TEST_F(TrayUi, AfterTheShellRestartsTheIconComesBackWithItsPicture) {
    platform.clipboard.copyText(u"new");
    sv().Timer1.tick();
    // The new text has turned the picture to Alert. The icon added again must carry that state,
    // not the one it had at start.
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
    for (int round = 0; round < 2; ++round) {
        // Emptied each round so the size counts only this round's boxes: one in the first, none in
        // the second.
        platform.desktop.boxes.clear();
        platform.tray.endHost();
        EXPECT_TRUE(sv().visible()) << round;
        EXPECT_EQ(sv().windowState(), WindowState::Minimized) << round;
        EXPECT_EQ(platform.desktop.boxes.size(), round == 0 ? 1u : 0u) << "told once";
        sv().Timer1.tick();
        EXPECT_TRUE(sv().visible()) << "no icon to come back through";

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
    // The one add is from start. The count matches whole entries, so a line such as "add refused"
    // would not be included.
    EXPECT_EQ(std::count(platform.tray.log.begin(), platform.tray.log.end(), "add"), 1);
}

TEST_F(TrayUi, WindowPopupOnRightButtonOnly) {
    sv().MouseDown(MouseButton::Left, 0, 10, 10);
    EXPECT_TRUE(view(sv()).popups.empty());
    sv().MouseDown(MouseButton::Right, 0, 10, 10);
    EXPECT_EQ(lastPopup().front(), u"&History\u2026");
}

TEST_F(TrayUi, KeepOnTopWithTheEditor) {
    sv().Text[0]->DblClick();
    TextEditForm& editor = forms().TextEdit();
    ASSERT_TRUE(editor.topmost()) << "first run ticks Keep On Top";
    sv().Topper->click();
    EXPECT_FALSE(sv().topmost());
    EXPECT_FALSE(editor.topmost());
    // The two directions differ: unticking clears topmost on both windows, but ticking again sets
    // it on the main window only, and the open editor stays as it was.
    sv().Topper->click();
    EXPECT_TRUE(sv().topmost());
    EXPECT_FALSE(editor.topmost());
}

TEST_F(TrayUi, SaveEachOnlyToggles) {
    // Drops whatever start logged, so any entry left at the end comes from the two clicks.
    platform.files.log.clear();
    sv().SaveEach->click();
    EXPECT_FALSE(sv().SaveEach->checked());
    sv().SaveEach->click();
    EXPECT_TRUE(sv().SaveEach->checked());
    EXPECT_TRUE(platform.files.log.empty());
}

TEST_F(AppFixture, WithoutATrayMinimizeSaysOnceHowToComeBack) {
    platform.tray.hasTray = false;
    start();
    sv().Minimizer->click();
    EXPECT_EQ(sv().windowState(), WindowState::Minimized);
    EXPECT_TRUE(sv().visible());
    sv().setWindowState(WindowState::Normal);
    sv().Minimizer->click();
    ASSERT_EQ(platform.desktop.boxes.size(), 1u);
    const std::u16string& text = platform.desktop.boxes[0].text;
    EXPECT_TRUE(text.ends_with(u"\n\n" + platform.desktop.wayBack()))
        << "the system's own way back";
}

} // namespace
} // namespace snipvault::test
