/*
 * Checks the rules the controls follow for the keyboard and the lookup of controls by name. The
 * Keyboard tests start the whole program, then call pressEnter, accepts and keyPress directly and
 * look at the results in the forms and in the fake file log. The lookup test needs only a bare
 * SvForm and checks the text of the exceptions.
 */
#include "AppFixture.h"

#include <stdexcept>

namespace snipvault::test {
namespace {

class Keyboard : public AppFixture {
  protected:
    void SetUp() override { start(); }
    // Counts the log lines that begin with "replace", taking each as one save. The log runs from
    // the start of the program, so callers compare the count before and after a step.
    int saves() {
        int n = 0;
        for (auto& line : platform.files.log)
            n += line.rfind("replace", 0) == 0;
        return n;
    }
};

// Enter is the form's: the focused button, else the default button, unless the focused box
// takes line breaks. Both front ends hand Enter to this one rule.
TEST_F(Keyboard, EnterRunsTheFocusedOrTheDefaultButton) {
    struct Case {
        const char* name;
        Control* focus;
        bool used;
        int saves;
        bool hidden;
    };
    const Case cases[] = {
        {"no control", nullptr, true, 1, false},
        {"a saved text", sv().Text[3], true, 1, false},
        {"a recent text", sv().Recent[0], true, 1, false},
        {"a hotkey box", sv().Hot[0], true, 1, false},
        {"Current", sv().Current, true, 1, false},
        {"Minimize", sv().Minimizer, true, 0, true},
    };
    for (const Case& c : cases) {
        // The Minimize row hides the form, so every row shows it again first and does not depend
        // on the order of the table.
        sv().Show();
        const int before = saves();
        EXPECT_EQ(sv().pressEnter(c.focus), c.used) << c.name;
        EXPECT_EQ(saves() - before, c.saves) << c.name;
        EXPECT_EQ(!sv().visible(), c.hidden) << c.name;
    }
}

// With no default button, Enter in the editor is used only when a button has the focus. The false
// results tell the front end that the key is still the box's to handle.
TEST_F(Keyboard, TheEditorsBoxKeepsEnterForLineBreaks) {
    sv().Text[2]->setText(u"entry");
    sv().Text[2]->DblClick();
    TextEditForm& editor = forms().TextEdit();
    EXPECT_EQ(editor.defaultButton(), nullptr);
    EXPECT_FALSE(editor.pressEnter(editor.Text1));
    EXPECT_FALSE(editor.pressEnter(nullptr));
    editor.Text1->setText(u"changed");
    EXPECT_TRUE(editor.pressEnter(editor.Sav));
    EXPECT_EQ(sv().Text[2]->text(), u"changed");
}

TEST_F(Keyboard, AHotkeyBoxTakesOnlyTypedCharactersAndCopying) {
    // keyPress is what registers a hotkey, so text changed by any of these routes would leave the
    // box and the registered key apart.
    for (EditAction a :
         {EditAction::Paste, EditAction::Cut, EditAction::Delete, EditAction::Undo,
          EditAction::Redo, EditAction::ContextMenu, EditAction::Drop, EditAction::Compose}) {
        EXPECT_FALSE(sv().Hot[0]->accepts(a)) << static_cast<int>(a);
        EXPECT_TRUE(sv().Text[0]->accepts(a)) << static_cast<int>(a);
    }
    EXPECT_TRUE(sv().Hot[0]->accepts(EditAction::Type));
    EXPECT_TRUE(sv().Hot[0]->accepts(EditAction::Copy));
    // Every typed character is the handler's: nothing is left for the box to insert.
    EXPECT_EQ(sv().Hot[0]->keyPress('k'), 0);
    // The handler wrote the K itself; had keyPress also returned the character, the box would
    // insert it a second time.
    EXPECT_EQ(sv().Hot[0]->text(), u"K");
    EXPECT_EQ(sv().Text[0]->keyPress('k'), 'k');
}

TEST(LayoutLookup, AMissingControlOrAnotherKindFailsLoudly) {
    SvForm sv;
    EXPECT_NE(sv.get<TextBox>("Text", 9), nullptr);
    // Returns the text of the logic_error that the lookup throws, or "no error". An exception of
    // another type is not caught here and fails the test.
    auto message = [&](auto lookup) {
        try {
            lookup();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Text(9) exists, as checked above, so 10 is the first index past the end. The index is part
    // of the message only for lookups that give one.
    EXPECT_EQ(message([&] { sv.get<TextBox>("Text", 10); }), "sv has no control Text(10)");
    EXPECT_EQ(message([&] { sv.get<CommandButton>("Text", 0); }),
              "sv has no control Text(0) of that kind");
    EXPECT_EQ(message([&] { sv.get<MenuItem>("mnuNothing"); }), "sv has no control mnuNothing");
}

} // namespace
} // namespace snipvault::test
