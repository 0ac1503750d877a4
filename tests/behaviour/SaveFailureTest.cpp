// Every path that writes the store tells a failed save, once, where the user can see it, and
// never tells of a success that did not happen.
#include "AppFixture.h"

#include <functional>
#include <memory>

namespace snipvault::test {
namespace {

// One run of the program on the fake platform.
struct Session {
    // The platform is declared before the app because the app is built on its ports, and so it
    // also outlives the app when the session is destroyed.
    fake::FakePlatform platform;
    App app{platform.ports(), u""};

    SvForm& sv() { return app.sv(); }
    Forms& forms() { return app.forms(); }
    // Every message the user could see: balloons, and boxes other than the editor's prompt.
    std::vector<std::u16string> told() {
        std::vector<std::u16string> out = platform.tray.messages;
        for (const auto& box : platform.desktop.boxes)
            if (box.title == u"Snipvault") out.push_back(box.text);
        return out;
    }
    void editSavedText() {
        sv().Text[1]->DblClick();
        // The counter makes each edit differ from the last, "edited 1" and then "edited 2", so a
        // path that runs again in the same session has a real change to save.
        forms().TextEdit().Text1->setText(u"edited " + u16(std::to_string(++edits)));
    }
    int edits = 0;
    int copies = 0;
};

// How a failed save reaches the user. EachTime tells every failure, and OnceARun only the first
// until a save works again. InABox is for an end that takes the tray icon with it, and ToTheCaller
// shows nothing and leaves the failure in the result.
enum class Told { EachTime, OnceARun, InABox, ToTheCaller };

struct SavePath {
    const char* name;
    Told told;
    // Makes one save; false when the path itself saw the failure (the quiet ends).
    std::function<bool(Session&)> save;
};

const SavePath kPaths[] = {
    {"the Save button", Told::EachTime,
     [](Session& f) {
         f.sv().cmdSave->click();
         return true;
     }},
    {"Enter", Told::EachTime,
     [](Session& f) {
         EXPECT_TRUE(f.sv().pressEnter(nullptr));
         return true;
     }},
    {"save each time after a new text", Told::OnceARun,
     [](Session& f) {
         // The timer has to find a text it has not seen, so each run copies a new one: "new text
         // 1", then "new text 2".
         f.platform.clipboard.copyText(u"new text " + u16(std::to_string(++f.copies)));
         f.sv().Timer1.tick();
         return true;
     }},
    {"the editor's Save", Told::EachTime,
     [](Session& f) {
         f.editSavedText();
         f.forms().TextEdit().Sav->click();
         f.forms().TextEdit().Clos->click();
         return true;
     }},
    {"Yes to the editor's close prompt", Told::EachTime,
     [](Session& f) {
         f.editSavedText();
         f.platform.desktop.answers = {Choice::Yes};
         f.forms().TextEdit().CloseRequested();
         return true;
     }},
    {"the location switch", Told::EachTime,
     [](Session& f) {
         f.sv().mnuSameDir->click();
         return true;
     }},
    {"File > Close", Told::InABox,
     [](Session& f) {
         f.sv().mnuClose->click();
         return true;
     }},
    {"the session's end", Told::InABox, [](Session& f) { return f.app.quit(); }},
    {"SIGTERM", Told::ToTheCaller, [](Session& f) { return f.app.quit(App::Ending::Quiet); }},
    {"--quit", Told::ToTheCaller,
     [](Session& f) {
         // Searching backwards from position 0 finds the text only at the very start, so this is a
         // test for the prefix; the reason for the failure may follow it.
         const std::string answer = f.app.request("quit");
         EXPECT_EQ(answer.rfind("error Snipvault ended", 0), 0u) << answer;
         return answer == "ok";
     }},
    {"the display gone", Told::ToTheCaller, [](Session& f) { return f.app.saveBeforeExit(); }},
};

struct Fault {
    const char* name;
    std::function<void(fake::FakePlatform&, bool)> set; // true: break, false: repair
    const char16_t* says;
};

// The store fault blocks both locations, the Windows folder and the start folder (the empty name).
// With only one blocked, the location switch would save successfully into the other.
const Fault kFaults[] = {
    {"the store cannot be written",
     [](fake::FakePlatform& p, bool broken) {
         if (broken)
             p.files.readOnlyFolders = {"C:\\WINDOWS", ""};
         else
             p.files.readOnlyFolders.clear();
     },
     u"Your texts could not be saved"},
    {"the settings cannot be written",
     [](fake::FakePlatform& p, bool broken) { p.settings.readOnly = broken; },
     u"your settings (hotkey characters, options and window places) could not be written"},
};

bool says(const std::u16string& message, const char16_t* what) {
    // Looks for a part of the message, so the wording around it can change freely.
    return message.find(what) != std::u16string::npos;
}

TEST(SaveFailureTest, EveryPathTellsAFailedSaveOnceWhereTheUserSeesIt) {
    // Two tray states, two faults and eleven paths make 44 runs, each in a session of its own.
    for (bool tray : {true, false})
        for (const Fault& fault : kFaults)
            for (const SavePath& path : kPaths) {
                SCOPED_TRACE(std::string(path.name) + ", " + fault.name +
                             (tray ? ", with a tray" : ", without a tray"));
                auto run = std::make_unique<Session>();
                Session& f = *run;
                f.platform.tray.hasTray = tray;
                ASSERT_TRUE(f.app.start());
                // Whatever start-up had to tell is dropped, and the fault is set only after it, so
                // told() counts the messages of the saves alone.
                f.platform.tray.messages.clear();
                f.platform.desktop.boxes.clear();
                fault.set(f.platform, true);

                const bool ok = path.save(f);
                const auto told = f.told();
                if (path.told == Told::ToTheCaller) {
                    EXPECT_FALSE(ok);
                    EXPECT_TRUE(told.empty()) << "nothing can show it; the caller says it";
                    // The reason is kept for the caller, who can still ask for it after the
                    // program has shown nothing.
                    EXPECT_TRUE(says(f.app.endFailure(), fault.says));
                    continue;
                }
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(says(told[0], fault.says)) << utf8(told[0]);
                if (path.told == Told::InABox) {
                    EXPECT_TRUE(f.platform.tray.messages.empty()) << "a balloon goes with the icon";
                    EXPECT_TRUE(f.app.ended());
                    continue;
                }
                EXPECT_EQ(f.platform.tray.messages.empty(), !tray) << "a box only without a tray";

                // Again while it still fails: what the user asked for is told each time, what
                // the timer does only once until saving works again.
                path.save(f);
                // told() keeps growing, so after two failures it holds two messages for a path
                // told each time, but still one for the timer's path.
                EXPECT_EQ(f.told().size(), path.told == Told::EachTime ? 2u : 1u);
                for (const auto& message : f.told())
                    EXPECT_FALSE(says(message, u"works again"));

                fault.set(f.platform, false);
                // The first save that works after a failure adds one message: the count goes from
                // 2 to 3, or from 1 to 2 for the timer's path. The save after it adds none.
                const std::size_t before = f.told().size();
                path.save(f);
                ASSERT_EQ(f.told().size(), before + 1);
                EXPECT_TRUE(says(f.told().back(), u"Saving works again"));
                path.save(f);
                EXPECT_EQ(f.told().size(), before + 1) << "a working save says nothing";
            }
}

} // namespace
} // namespace snipvault::test
