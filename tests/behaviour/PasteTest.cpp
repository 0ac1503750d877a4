// "Paste after hotkey": the option's load and save, and when the paste keystroke is sent.
#include "AppFixture.h"

#include "hotkeys/PasteAfterHotkey.h"
#include "platform/Hotkeys.h"

namespace snipvault::test {
namespace {

using Sent = Keystrokes::Sent;
using Send = fake::FakeKeystrokes::Send;
const std::string kKey = "Software\\ovx\\svlt";

// The stored value is read by the options' rule (ticked when it starts with "T"), in either
// store location, and every save writes it back as "True" or "False".
TEST(PasteOption, LoadsAndSavesInEveryStoreLocation) {
    struct Case {
        const char* stored; // nullptr: no such value
        bool ticked;
    };
    // Only a capital T at the start ticks the option: "T" alone does, "true" does not. A missing
    // value and an empty one both load as unticked.
    const Case cases[] = {
        {nullptr, false}, {"True", true}, {"False", false},
        {"T", true},      {"", false},    {"true", false},
    };
    for (bool startFolder : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.stored ? c.stored : "(missing)") +
                         (startFolder ? " in the start folder" : " in the Windows folder"));
            fake::FakePlatform platform;
            // An empty store file in the start folder is enough to make the program use that
            // location, which the mnuSameDir mark confirms below.
            if (startFolder) platform.files.files[platform.files.full("svlt.ini")] = "";
            if (c.stored) platform.settings.keys[kKey]["Paste After Hotkey"] = {1, c.stored};
            App app(platform.ports(), u"");
            ASSERT_TRUE(app.start());
            MenuItem& option = *app.sv().mnuPaste;
            EXPECT_EQ(app.sv().mnuSameDir->checked(), startFolder);
            EXPECT_EQ(option.checked(), c.ticked);
            EXPECT_TRUE(option.checkable());

            // The first save runs with the option untouched and brings the stored value into its
            // full form: "T" becomes "True", while an empty or missing value becomes "False".
            app.sv().cmdSave->click();
            EXPECT_EQ(platform.settings.keys[kKey].at("Paste After Hotkey").data,
                      c.ticked ? "True" : "False");
            // The click turns the mark round and the quit is what saves it. A stored "T" thus
            // loads as ticked, is saved as "True", and after click and quit stands as "False".
            option.click();
            ASSERT_TRUE(app.quit());
            EXPECT_EQ(platform.settings.keys[kKey].at("Paste After Hotkey").data,
                      c.ticked ? "False" : "True");

            // The next run shares only the files and the settings with the first one, so its mark
            // can come from nothing but what the quit has written.
            fake::FakePlatform next;
            next.files.files = platform.files.files;
            next.settings.keys = platform.settings.keys;
            App second(next.ports(), u"");
            ASSERT_TRUE(second.start());
            EXPECT_EQ(second.sv().mnuPaste->checked(), !c.ticked);
        }
    }
}

// Starts the program with one saved text on the key K (slot 3) and one recent text (slot 1). The
// option is left as start-up loads it, so a test that needs it calls tickOption() first.
class Paste : public AppFixture {
  protected:
    void SetUp() override {
        start();
        sv().Text[3]->setText(u"saved four");
        // The key is typed in lower case, yet the tests ask for it as "hotkey K".
        sv().Hot[3]->keyPress('k');
        sv().Recent[1]->setText(u"older");
    }
    void tickOption() {
        // A click toggles the mark, so it is made only when the option is still off.
        if (!sv().mnuPaste->checked()) sv().mnuPaste->click();
    }
    // Returned by reference, so that clear() empties the fake's own record between cases.
    std::vector<Send>& sent() { return platform.keystrokes.sent; }
};

// Every way a hotkey copies: the key itself, a recent text's F key and the command line.
TEST_F(Paste, EveryHotkeyCopySendsOncePerPressToTheFocusedWindow) {
    tickOption();
    platform.hotkeys.pressHotkey(3);
    EXPECT_EQ(platform.clipboard.content, u"saved four");
    platform.hotkeys.pressHotkey(kFirstRecentId + 1);
    EXPECT_EQ(platform.clipboard.content, u"older");
    EXPECT_EQ(app.request("hotkey K"), "ok");
    EXPECT_EQ(sent(), (std::vector<Send>{
                          {PasteKeys::CtrlV, 7}, {PasteKeys::CtrlV, 7}, {PasteKeys::CtrlV, 7}}));
    EXPECT_EQ(platform.clipboard.content, u"saved four") << "the text stays on the clipboard";
    EXPECT_TRUE(platform.tray.messages.empty());
}

TEST_F(Paste, NothingIsSentWhenItMustNotBe) {
    struct Case {
        const char* name;
        bool ticked;
        int busy; // clipboard calls that fail
        std::optional<FocusedWindow> focus;
    };
    // Each case spoils one condition of a paste that would otherwise be sent. Two failing
    // clipboard calls are needed for the second case because a copy that fails once is tried
    // again.
    const Case cases[] = {
        {"the option is off", false, 0, FocusedWindow{7, false, "gedit"}},
        {"the copy failed twice", true, 2, FocusedWindow{7, false, "gedit"}},
        {"the focus is ours", true, 0, FocusedWindow{7, true, "snipvault"}},
        {"no window has the focus", true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is set directly rather than clicked, so a case does not depend on the state the
        // one before it left.
        sv().mnuPaste->setChecked(c.ticked);
        platform.keystrokes.focus = c.focus;
        platform.clipboard.busy = c.busy;
        sent().clear();
        platform.hotkeys.pressHotkey(3);
        // The press has used up the failing calls, so they are set again for the request.
        // Otherwise its copy would succeed and, with the option ticked, be pasted.
        platform.clipboard.busy = c.busy;
        // The answer tells of the copy, not of the paste: with our own window focused, or none,
        // the request is still "ok" although no key is sent.
        EXPECT_EQ(app.request("hotkey K") == "ok", c.busy == 0);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(Paste, CopyButtonsAndMenuItemsStayCopiesOnly) {
    tickOption();
    sv().TextBut[3]->click();
    sv().mnuText[3]->click();
    sv().RecentBut[1]->click();
    EXPECT_EQ(platform.clipboard.content, u"older");
    EXPECT_TRUE(sent().empty());
}

TEST_F(Paste, TerminalsGetCtrlShiftV) {
    tickOption();
    // The class decides the keys, and a name that merely contains a terminal's name is not enough:
    // "xterminal-like" gets plain Ctrl+V. So do the two Windows console classes and a window with
    // an empty class.
    const std::pair<const char*, PasteKeys> cases[] = {
        {"XTerm", PasteKeys::CtrlShiftV},
        {"Gnome-terminal", PasteKeys::CtrlShiftV},
        {"org.gnome.Terminal", PasteKeys::CtrlShiftV},
        {"konsole", PasteKeys::CtrlShiftV},
        {"Xfce4-terminal", PasteKeys::CtrlShiftV},
        {"kitty", PasteKeys::CtrlShiftV},
        {"Alacritty", PasteKeys::CtrlShiftV},
        {"foot", PasteKeys::CtrlShiftV},
        {"org.wezfurlong.wezterm", PasteKeys::CtrlShiftV},
        {"com.gexperts.Tilix", PasteKeys::CtrlShiftV},
        {"Terminator", PasteKeys::CtrlShiftV},
        {"URxvt", PasteKeys::CtrlShiftV},
        {"org.freedesktop.weston.wayland-terminal", PasteKeys::CtrlShiftV},
        {"ConsoleWindowClass", PasteKeys::CtrlV},
        {"CASCADIA_HOSTING_WINDOW_CLASS", PasteKeys::CtrlV},
        {"Gedit", PasteKeys::CtrlV},
        {"xterminal-like", PasteKeys::CtrlV},
        {"", PasteKeys::CtrlV},
    };
    for (const auto& [appClass, keys] : cases) {
        SCOPED_TRACE(appClass);
        // A window number other than the fixture's 7 shows that the send goes to the window
        // focused at the time of the press.
        platform.keystrokes.focus = FocusedWindow{9, false, appClass};
        sent().clear();
        platform.hotkeys.pressHotkey(3);
        EXPECT_EQ(sent(), (std::vector<Send>{{keys, 9}}));
    }
}

// A desktop that refuses the keys is told once; the option and the copies stay.
TEST_F(Paste, ARefusalIsToldOnceAndTheOptionStays) {
    tickOption();
    platform.keystrokes.answer = Sent::Refused;
    platform.hotkeys.pressHotkey(3);
    platform.hotkeys.pressHotkey(3);
    EXPECT_EQ(sent().size(), 2u);
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"copied but not pasted"), std::u16string::npos);
    EXPECT_TRUE(sv().mnuPaste->checked());
    EXPECT_EQ(platform.clipboard.content, u"saved four");

    platform.keystrokes.answer = Sent::No; // held too long, or the focus moved: nothing to tell
    platform.hotkeys.pressHotkey(3);
    EXPECT_EQ(platform.tray.messages.size(), 1u);
}

// Where the desktop takes no keys from the program, the option is disabled, says why, and keeps
// the mark the user stored.
TEST(PasteUnavailable, TheOptionIsDisabledWithTheReason) {
    fake::FakePlatform platform;
    platform.keystrokes.wayName = "";
    platform.keystrokes.why = u"This desktop does not let programs type.";
    platform.settings.keys[kKey]["Paste After Hotkey"] = {1, "True"};
    App app(platform.ports(), u"");
    ASSERT_TRUE(app.start());
    MenuItem& option = *app.sv().mnuPaste;
    EXPECT_FALSE(option.enabled());
    EXPECT_EQ(option.toolTip(), u"This desktop does not let programs type.");
    EXPECT_TRUE(option.checked());
    option.click();
    EXPECT_TRUE(option.checked());
    app.sv().Text[0]->setText(u"x");
    app.sv().Hot[0]->keyPress('x');
    platform.hotkeys.pressHotkey(0);
    EXPECT_EQ(platform.clipboard.content, u"x");
    EXPECT_TRUE(platform.keystrokes.sent.empty());
    ASSERT_TRUE(app.quit());
    EXPECT_EQ(platform.settings.keys[kKey].at("Paste After Hotkey").data, "True");
}

} // namespace
} // namespace snipvault::test
