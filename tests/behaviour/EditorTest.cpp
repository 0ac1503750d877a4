// The editor window: opening an entry, the dirty marker, Save, the close prompt and the layout.
#include "AppFixture.h"

namespace snipvault::test {
namespace {

// Each test begins with "Entry" in Text[9], the last saved text, which the windows call "Text 10"
// because they count from one.
class EditorUi : public AppFixture {
  protected:
    void SetUp() override {
        start();
        sv().Text[9]->setText(u"Entry");
    }
    TextEditForm& editor() { return forms().TextEdit(); }
    std::string stored() { return platform.files.files["C:\\WINDOWS\\svlt.ini"]; }
};

// While the editor is open, the main form and the one box being edited are disabled, and the other
// boxes keep their own state. Closing has to undo both.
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
    // The marker comes from comparing with the text as opened, not from a flag that stays set:
    // "entry" differs by case alone and counts as changed, and typing "Entry" again clears the
    // marker.
    const Step steps[] = {{u"entry", u"Text 10*", true},
                          {u"Entry!", u"Text 10*", true},
                          {u"Entry", u"Text 10", false}};
    for (const Step& s : steps) {
        editor().Text1->setText(s.typed);
        EXPECT_EQ(editor().caption(), s.caption);
        EXPECT_EQ(editor().changed, s.changed);
    }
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
    // The menu shows the first ten characters, here including the space after "at".
    EXPECT_EQ(sv().mnuText[9]->caption(), u"Edited at ");
    // Saving makes the new text the one to compare with, so the marker goes and the Close below
    // asks nothing.
    EXPECT_EQ(editor().caption(), u"Text 10");
    EXPECT_NE(stored().find("Edited at length"), std::string::npos);
    EXPECT_TRUE(editor().visible());
    EXPECT_FALSE(sv().enabled());
    editor().Clos->click();
    EXPECT_TRUE(platform.desktop.boxes.empty());
}

TEST_F(EditorUi, ThePromptsThreeAnswers) {
    struct Case {
        Choice answer;
        std::u16string entry;
        bool open, saved;
    };
    const Case cases[] = {{Choice::Yes, u"changed", false, true},
                          {Choice::No, u"Entry", false, false},
                          {Choice::Cancel, u"Entry", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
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
        EXPECT_EQ(platform.desktop.boxes[0].choices, Choices::YesNoCancel);
        EXPECT_EQ(sv().Text[9]->text(), c.entry);
        EXPECT_EQ(editor().visible(), c.open);
        EXPECT_EQ(sv().enabled(), !c.open);
        EXPECT_EQ(stored().find("changed") != std::string::npos, c.saved);
        if (c.open) {
            EXPECT_EQ(editor().caption(), u"Text 10*");
            platform.desktop.answers = {Choice::No};
            editor().Clos->click();
        }
    }
}

TEST_F(EditorUi, CloseBoxCancelKeepsItAndAnUnloadedEditorComesBackAtDesignSize) {
    sv().Text[9]->DblClick();
    editor().setRect({500, 500, 9000, 7000});
    editor().Text1->setText(u"dirty");
    platform.desktop.answers = {Choice::Cancel};
    editor().CloseRequested();
    EXPECT_TRUE(forms().textEditLoaded());
    EXPECT_TRUE(editor().visible());

    platform.desktop.answers = {Choice::No};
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
    // Sizes below 3230 by 2000 are raised to that minimum before the layout runs, so 3000 by 1000
    // is laid out as 3230 by 2000. There Sav starts at (3230 - 120 - 2535) / 2 = 287.5, so
    // positions must not be rounded to whole twips.
    const Case cases[] = {{4681, 3195, 4681, 3195},
                          {3000, 1000, 3230, 2000},
                          {3230, 2000, 3230, 2000},
                          {6001, 5000, 6001, 5000}};
    for (const Case& c : cases) {
        editor().setRect({0, 0, c.w, c.h});
        EXPECT_EQ(editor().rect().width, c.wAfter);
        EXPECT_EQ(editor().rect().height, c.hAfter);
        // These offsets include a frame of 120 across and 405 down: 390 is 120 + 270, and 1065 is
        // 405 + 660. The next test uses the same margins without the frame.
        EXPECT_EQ(editor().Text1->rect(), (Rect{120, 120, c.wAfter - 390, c.hAfter - 1065}));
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
    // Takes the client size, not the window size. The buttons are 375 high and start 451 above the
    // lower edge, which leaves 76 twips below them.
    auto expectFits = [this](double cw, double ch) {
        EXPECT_EQ(editor().Text1->rect(), (Rect{120, 120, cw - 270, ch - 660}));
        EXPECT_EQ(editor().Sav->rect().top + editor().Sav->rect().height, ch - 451 + 375);
        EXPECT_LT(editor().Sav->rect().top + editor().Sav->rect().height, ch);
        EXPECT_EQ(editor().Sav->rect().left, (cw - 2535) / 2);
        EXPECT_EQ(editor().Clos->rect().top, editor().Sav->rect().top);
    };
    expectFits(5880, 4250);
    // The frame measured by clientResized, 120 by 750, has to be remembered: 7000 by 6000 then
    // gives a client area of 6880 by 5250 without a new report.
    editor().setRect({0, 0, 7000, 6000});
    expectFits(6880, 5250);
}

TEST_F(EditorUi, TheWindowSystemIsGivenTheMinimum) {
    EXPECT_EQ(editor().minWidth(), 3230);
    EXPECT_EQ(editor().minHeight(), 2000);
    // A minimum of 0 means that the form sets none.
    EXPECT_EQ(sv().minWidth(), 0) << "sv has a fixed border";
}

// No rect is set first, so this fails if the layout runs only when the size changes.
TEST_F(EditorUi, AFreshEditorIsLaidOutForItsSize) {
    EXPECT_EQ(editor().Sav->rect().top, 3195 - 856);
    EXPECT_EQ(editor().Text1->rect().height, 3195 - 1065);
}

TEST_F(EditorUi, OpensTopmostOnlyWithKeepOnTop) {
    sv().Topper->setChecked(false);
    // Made topmost by hand, so that the check below shows opening the editor clears the state when
    // Topper is off, not merely that it was never set.
    editor().setTopmost(true);
    sv().Text[9]->DblClick();
    EXPECT_FALSE(editor().topmost());
}

} // namespace
} // namespace snipvault::test
