#include "AppFixture.h"

#include <functional>
#include <set>

namespace snipvault::test {
namespace {

// Starts the program before each test, so the bodies begin with a loaded main window.
class Accessible : public AppFixture {
  protected:
    void SetUp() override { start(); }
    TextEditForm& editor() { return forms().TextEdit(); }
    std::string stored() { return platform.files.files["C:\\WINDOWS\\svlt.ini"]; }
    Control* focused() { return view(sv()).focused; }
};

// What a screen reader reads: the name, else the caption a button shows.
std::u16string spoken(const Control& c) {
    // The accessible name wins over the caption. A text box without a name yields an empty string,
    // which the first test reports as a failure.
    if (!c.accessibleName().empty()) return c.accessibleName();
    if (c.kind() == Kind::CommandButton) return static_cast<const CommandButton&>(c).caption();
    return {};
}

TEST_F(Accessible, EveryBoxAndButtonHasANameOfItsOwnThatSaysItsEntry) {
    std::set<std::u16string> names;
    for (Control* c : sv().controls()) {
        if (c->kind() != Kind::TextBox && c->kind() != Kind::CommandButton) continue;
        // Hidden controls are not announced; the table's cmdClose and Picbut are skipped here.
        if (!c->visible()) continue;
        SCOPED_TRACE(c->name() + " " + std::to_string(c->index()));
        EXPECT_FALSE(spoken(*c).empty());
        // The insertion reports false when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(spoken(*c)).second) << "two controls are both called so";
    }
    struct Case {
        const Control* control;
        std::u16string name;
    };
    // Indexes count from 0 and spoken numbers from 1, so Text[2] is "Saved text 3" and Text[9]
    // checks a number with two digits. cmdSave is expected to fall back on its caption, ampersand
    // included.
    const Case cases[] = {
        {sv().Text[2], u"Saved text 3"},           {sv().Hot[2], u"Hotkey for saved text 3"},
        {sv().TextBut[2], u"Copy saved text 3"},   {sv().Text[9], u"Saved text 10"},
        {sv().Recent[0], u"Recent text 1"},        {sv().RecentBut[7], u"Copy recent text 8"},
        {sv().Current, u"Current clipboard text"}, {sv().cmdSave, u"&Save"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken(*c.control), c.name);
}

TEST_F(Accessible, OnlyTheOptionsAreCheckableTickedOrNot) {
    const std::set<MenuItem*> options{sv().mnuSameDir,    sv().noHotkeys, sv().SaveEach,
                                      sv().Topper,        sv().mnuPaste,  sv().mnuLogin,
                                      sv().mnuKeepHistory};
    for (MenuItem* item : sv().menuItems())
        EXPECT_EQ(item->checkable(), options.count(item) == 1) << item->name();
    sv().Topper->click();
    sv().Topper->click();
    for (MenuItem* item : options)
        EXPECT_TRUE(item->checkable()) << item->name();
}

TEST_F(Accessible, TheEditKeysOpenTheFocusedSavedBoxAndEnterStillSaves) {
    struct Case {
        const char* what;
        Control* focus;
        Key key;
        int shift;
        bool handled, opens, saves;
    };
    // F2 without modifiers and Alt+Enter open the editor, and only from a saved box. Enter alone
    // or with Shift saves instead; the remaining rows must be left unhandled.
    const Case cases[] = {
        {"F2 on a saved box", sv().Text[2], Key::F2, 0, true, true, false},
        {"Alt+Enter on a saved box", sv().Text[2], Key::Enter, kAltDown, true, true, false},
        {"Enter on a saved box", sv().Text[2], Key::Enter, 0, true, false, true},
        {"Shift+Enter on a saved box", sv().Text[2], Key::Enter, kShiftDown, true, false, true},
        {"Ctrl+F2 on a saved box", sv().Text[2], Key::F2, kCtrlDown, false, false, false},
        {"F2 on a hotkey box", sv().Hot[2], Key::F2, 0, false, false, false},
        {"Alt+Enter on a recent box", sv().Recent[0], Key::Enter, kAltDown, false, false, false},
        {"F2 with no focus", nullptr, Key::F2, 0, false, false, false},
        {"another key", sv().Text[2], Key::Other, 0, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh marker per row proves that this very key press wrote the file; a repeated text
        // could still be there from an earlier save. It goes into box 0, so a save with the focus
        // in box 2 must cover other boxes too.
        const std::u16string marker = u"marker " + fake::u16(std::to_string(++n));
        sv().Text[0]->setText(marker);
        EXPECT_EQ(sv().keyDown(c.focus, c.key, c.shift), c.handled);
        // The loaded test comes first because editor() would create the window and so change what
        // is being checked.
        EXPECT_EQ(forms().textEditLoaded() && editor().visible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(editor().caption(), u"Text 3");
        }
        EXPECT_EQ(stored().find(fake::utf8(marker)) != std::string::npos, c.saves);
        // Closes the editor so that the next row starts without one open.
        if (forms().textEditLoaded() && editor().visible()) editor().Clos->click();
    }
}

TEST_F(Accessible, AnEntryOpenInTheEditorIsNamedAndGetsTheFocusBackOnClosing) {
    sv().Text[4]->setText(u"Entry");
    ASSERT_TRUE(sv().keyDown(sv().Text[4], Key::F2, 0));
    EXPECT_EQ(editor().Text1->accessibleName(), u"Saved text 5");
    EXPECT_FALSE(sv().keyDown(sv().Text[4], Key::F2, 0)) << "a box open in the editor is greyed";
    editor().Text1->setText(u"Edited");
    editor().Sav->click();
    editor().Clos->click();
    EXPECT_EQ(focused(), sv().Text[4]);

    struct Case {
        Choice answer;
        bool back;
    };
    for (const Case& c :
         {Case{Choice::Yes, true}, Case{Choice::No, true}, Case{Choice::Cancel, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        view(sv()).focused = nullptr;
        sv().Text[7]->DblClick();
        editor().Text1->setText(sv().Text[7]->text() + u"!");
        platform.desktop.answers = {c.answer};
        editor().Clos->click();
        EXPECT_EQ(focused() == sv().Text[7], c.back);
        if (editor().visible()) {
            platform.desktop.answers = {Choice::No};
            editor().Clos->click();
        }
    }
}

// However the editor was closed, it opens again with the focus in its text.
TEST_F(Accessible, TheEditorOpensWithTheFocusInItsText) {
    sv().Text[1]->setText(u"Entry");
    for (Control* last : {static_cast<Control*>(editor().Clos), static_cast<Control*>(editor().Sav),
                          static_cast<Control*>(editor().Text1)}) {
        SCOPED_TRACE(last->name());
        sv().Text[1]->DblClick();
        last->setFocus();
        editor().Clos->click();
        ASSERT_FALSE(editor().visible());
        sv().Text[1]->DblClick();
        EXPECT_EQ(view(editor()).focused, editor().Text1);
        editor().Clos->click();
    }
}

// Tab goes row by row as the eye reads the window; every control is in the order once.
TEST_F(Accessible, TabGoesRowByRow) {
    std::vector<std::u16string> expected;
    for (int i = 1; i <= 10; ++i)
        for (const char16_t* what :
             {u"Copy saved text #", u"Hotkey for saved text #", u"Saved text #"}) {
            std::u16string name = what;
            name.replace(name.find(u'#'), 1, fake::u16(std::to_string(i)));
            expected.push_back(name);
        }
    for (int j = 1; j <= 8; ++j)
        for (const char16_t* what : {u"Copy recent text #", u"Recent text #"}) {
            std::u16string name = what;
            name.replace(name.find(u'#'), 1, fake::u16(std::to_string(j)));
            expected.push_back(name);
        }
    for (const char16_t* name : {u"Current clipboard text", u"&Save", u"&Minimize"})
        expected.push_back(name);
    std::vector<std::u16string> visited;
    for (Control* c : sv().tabOrder())
        if ((c->kind() == Kind::TextBox || c->kind() == Kind::CommandButton) && c->visible())
            visited.push_back(spoken(*c));
    EXPECT_EQ(visited, expected);
    std::set<Control*> once(sv().tabOrder().begin(), sv().tabOrder().end());
    EXPECT_EQ(once.size(), sv().controls().size());
    EXPECT_EQ(sv().tabOrder().size(), sv().controls().size());
    EXPECT_EQ(editor().tabOrder(), editor().controls()) << "the editor keeps its table's order";
}

// A character a hotkey box does not take is told beside the box (and so to a reader), with why.
TEST_F(Accessible, ARefusedHotkeySaysWhyBesideItsBox) {
    struct Case {
        const char* what;
        int box;
        int code;
        bool hotkeysOff;
        std::u16string says; // "" when nothing is refused
    };
    const Case cases[] = {
        {"another box's key", 1, 'k', false,
         u"K is already a hotkey: Saved text 1 has Ctrl+Shift+K"},
        {"no letter or digit", 1, '!', false, u"Not a hotkey: A hotkey is a letter"},
        {"hotkeys switched off", 1, 'm', true, u"Hotkeys are off: "},
        {"the box's own key again", 0, 'K', false, u""},
        {"a free key", 2, 'j', false, u""},
        {"a key cleared", 2, 8, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sv().Hot[0]->keyPress('K');
        if (c.hotkeysOff) sv().noHotkeys->click();
        view(sv()).hints.clear();
        sv().Hot[c.box]->keyPress(c.code);
        if (c.says.empty()) {
            EXPECT_TRUE(view(sv()).hints.empty());
        } else {
            ASSERT_EQ(view(sv()).hints.size(), 1u);
            EXPECT_EQ(view(sv()).hints[0].control, sv().Hot[c.box]);
            EXPECT_EQ(view(sv()).hints[0].words.rfind(c.says, 0), 0u)
                << fake::utf8(view(sv()).hints[0].words);
            EXPECT_EQ(sv().Hot[c.box]->text(), u"");
        }
        if (c.hotkeysOff) sv().noHotkeys->click();
    }
}

// Which text a copy took is told to a reader, by every way of copying; a copy that failed is not.
TEST_F(Accessible, ACopyIsToldWithItsEntryAndHowItsTextBegins) {
    sv().Text[2]->setText(u"Kind regards, Ann\r\nsecond line");
    sv().Hot[2]->keyPress('R');
    sv().Recent[1]->setText(u"a long text that goes on and on past what a reader needs to hear");
    struct Case {
        const char* what;
        std::function<void()> copy;
        std::u16string heard;
    };
    const Case cases[] = {
        {"the copy button", [&] { sv().TextBut[2]->click(); },
         u"Copied saved text 3: Kind regards, Ann"},
        {"the menu", [&] { sv().mnuText[2]->click(); }, u"Copied saved text 3: Kind regards, Ann"},
        {"the hotkey", [&] { platform.hotkeys.pressHotkey(2); },
         u"Copied saved text 3: Kind regards, Ann"},
        {"a recent text, cut after a word", [&] { sv().RecentBut[1]->click(); },
         u"Copied recent text 2: a long text that goes on and on past\u2026"},
        {"a recent hotkey", [&] { platform.hotkeys.pressHotkey(21); },
         u"Copied recent text 2: a long text that goes on and on past\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view(sv()).announced.clear();
        c.copy();
        EXPECT_EQ(view(sv()).announced, std::vector<std::u16string>{c.heard});
    }
    view(sv()).announced.clear();
    platform.clipboard.busy = 2;
    sv().TextBut[2]->click();
    EXPECT_TRUE(view(sv()).announced.empty()) << "a failed copy is told in a balloon instead";
}

} // namespace
} // namespace snipvault::test
